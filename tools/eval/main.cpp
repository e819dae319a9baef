// rigprobe-eval: evaluates texts of the family's code-block language with its libraries at
// hand, from the command line, a pipe or a terminal. See rigprobe-eval.1.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <tool_common/command_line.h>

#include "exit_status.h"
#include "library_functions.h"
#include "modes.h"

namespace {

using namespace rigprobe_eval;

// Also the prefix of the message about a standard-output failure.
constexpr const char* kProgram = "rigprobe-eval";

constexpr const char* kUsageText =
    "Usage: rigprobe-eval [--] TEXT...\n"
    "       rigprobe-eval            (texts from standard input, one per line)\n"
    "       rigprobe-eval --help | --version\n"
    "\n"
    "Evaluates each TEXT and writes its value as VAR2CHAR gives it, one line each.\n"
    "A TEXT is a code-block literal such as \"{|| 1 + 2}\", evaluated without arguments,\n"
    "or expressions separated by commas, such as \"ARRAYLIST():new():add(7)\", whose last\n"
    "value counts. The standard functions and the classes and functions of toolbelt,\n"
    "jsonkit and procrun are called by name.\n"
    "\n"
    "Without TEXT, a terminal on standard input gets a prompt with line editing and\n"
    "history; failures are shown and the loop goes on until end of input (Ctrl-D).\n"
    "Other standard input is evaluated line by line; blank lines are passed over.\n"
    "\n"
    "A failure is written to standard error: the compiler's message with the position\n"
    "(bytes from 1) of a text that does not compile, or the error's description,\n"
    "operation and arguments. Put -- before a TEXT that starts with a hyphen.\n"
    "\n"
    "Exit status: 0 when every text was evaluated (and always after the terminal loop);\n"
    "1 when a text failed (the others are still evaluated); 2 for a usage error,\n"
    "standard input that cannot be read or standard output that cannot be written.\n";

// Picks one source of texts: the operands when there are any, else an interactive loop when
// standard input is a terminal, else line-by-line reading with "<stdin>" as the input's name. The
// chosen mode's status is returned.
int run(const std::vector<std::string>& texts) {
  registerLibraryFunctions();
  if (!texts.empty()) return evaluateTexts(texts);
  if (isatty(STDIN_FILENO)) return interact();
  return evaluateLines(stdin, "<stdin>");
}

}  // namespace

int main(int argc, char** argv) {
  // The hint follows the unknown-option message, as in "unknown option '-x' (put -- before a text
  // that starts with a hyphen)".
  const tool_common::Tool tool{kProgram, RIGPROBE_EVAL_VERSION, kUsageText,
                               " (put -- before a text that starts with a hyphen)"};
  // --help, --version and unknown options set exitStatus, so they return before the libraries are
  // registered.
  const tool_common::Arguments args = tool_common::readArguments(tool, argc, argv);
  if (args.exitStatus) return *args.exitStatus;
  const std::vector<std::string>& texts = args.operands;
  const int status = run(texts);
  // Buffered output may fail only when flushed, for example on a closed pipe. Such a failure turns
  // even a successful run into kUsage (2), as the usage text promises.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: standard output: %s\n", kProgram, std::strerror(errno));
    return kUsage;
  }
  return status;
}
