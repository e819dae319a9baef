// rigprobe-json: checks JSON texts strictly, and writes them again laid out or condensed, with
// jsonkit's public functions only. See rigprobe-json.1 for the commands and exit statuses.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rigprobe/core/error.h>
#include <rigprobe/core/value.h>
#include <rigprobe/jsonkit/json.h>
#include <rigprobe/jsonkit/validate.h>
#include <tool_common/command_line.h>

namespace {

// Starts the messages about files that cannot be read, texts not readable as JSON and failed
// output; check's fault lines leave it out and start with the input's name, so they read as
// NAME:LINE:COLUMN.
constexpr const char* kProgram = "rigprobe-json";
// How standard input is named in messages (it is read for no FILE and for the FILE "-").
constexpr const char* kStdinName = "<stdin>";

using tool_common::kOk;
using tool_common::kUsage;
// A fault of the text itself, kept apart from kUsage so that in check an unreadable file outranks
// any number of invalid texts.
constexpr int kFault = 1;

constexpr const char* kUsageText =
    "Usage: rigprobe-json check [FILE...]\n"
    "       rigprobe-json pretty [FILE]\n"
    "       rigprobe-json condense [FILE]\n"
    "       rigprobe-json --help | --version\n"
    "\n"
    "Commands:\n"
    "  check     check that every FILE holds one valid JSON text (RFC 8259, in UTF-8);\n"
    "            the first fault of each is written to standard error as\n"
    "            NAME:LINE:COLUMN: reason (lines and columns from 1, columns in bytes)\n"
    "  pretty    read the JSON text of FILE with jsonkit's reader and write it again\n"
    "            laid out on indented lines (CR LF, three blanks per level)\n"
    "  condense  the same, written without layout\n"
    "\n"
    "With no FILE, or for the FILE -, standard input is read; messages name it <stdin>.\n"
    "\n"
    "Exit status: 0 when all went well; 1 when a text is not valid JSON (check) or\n"
    "could not be read as JSON (pretty, condense); 2 for a usage error or a file that\n"
    "cannot be read.\n";

// The name is what messages show: kStdinName for "-", otherwise the path exactly as given on the
// command line.
struct Input {
  std::string name;
  std::string text;
};

// The whole content of a file, or of standard input for "-"; nullopt (with a message) when it
// cannot be read.
std::optional<Input> readInput(const std::string& path) {
  const bool standardInput = path == "-";
  Input input{standardInput ? kStdinName : path, {}};
  // Opened in binary mode so the bytes reach the validator unchanged, with CR LF and any invalid
  // UTF-8 intact.
  std::FILE* f = standardInput ? stdin : std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, input.name.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) input.text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  // errno is taken before fclose, which may set it itself.
  const int error = errno;
  // Standard input stays open, so a second "-" reads at its end, gets an empty text and is
  // reported by check as having no value.
  if (!standardInput) std::fclose(f);
  if (failed) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, input.name.c_str(), std::strerror(error));
    return std::nullopt;
  }
  return input;
}

// Every file is read and checked, even after a failure. Once a file is unreadable the status stays
// kUsage; invalid texts only raise kOk to kFault. For comma.json, missing.json and good.json this
// gives the comma fault, then the missing file's message, then kUsage.
int check(const std::vector<std::string>& files) {
  int status = kOk;
  for (const std::string& file : files) {
    const std::optional<Input> input = readInput(file);
    if (!input) {
      status = kUsage;
      continue;
    }
    const jsonkit::JsonValidation v = jsonkit::JSON_VALIDATE(input->text);
    if (!v.valid) {
      std::fprintf(stderr, "%s:%zu:%zu: %s\n", input->name.c_str(), v.line, v.column, v.reason);
      if (status == kOk) status = kFault;
    }
  }
  return status;
}

// The text as jsonkit's reader reads it, written by its writer and laid out by layout.
int rewrite(const std::string& file, core::Value (*layout)(const core::Value&)) {
  const std::optional<Input> input = readInput(file);
  if (!input) return kUsage;
  std::string out;
  try {
    // The reader sets lError instead of throwing for text it cannot read. It accepts some texts
    // check refuses: "[1,2,]" becomes [1,2].
    core::Value lError;
    const core::Value value = jsonkit::JSON_UNSERIALIZE(core::Value(input->text), &lError);
    if (lError.isTrue()) {
      std::fprintf(stderr, "%s: %s: not readable as JSON\n", kProgram, input->name.c_str());
      return kFault;
    }
    // layout is JSON_PRETTY_OUT or JSON_CONDENSE_OUT, applied to the serializer's text. A refusal
    // by the writer, such as nesting too deep, arrives as ErrorException below.
    out = layout(jsonkit::JSON_SERIALIZE(value)).string();
  } catch (const core::ErrorException& e) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, input->name.c_str(), e.what());
    return kFault;
  }
  // The output is written only after the whole conversion has succeeded, so a failing text leaves
  // standard output empty.
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Flushing here brings out a write error that would otherwise go unseen at exit; it is reported
  // as kUsage.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: standard output: %s\n", kProgram, std::strerror(errno));
    return kUsage;
  }
  return kOk;
}

// With dashIsOperand set, "-" is taken as a FILE and not as an option.
const tool_common::Tool kTool{kProgram, RIGPROBE_JSON_VERSION, kUsageText, "",
                              /*dashIsOperand=*/true};

int usageError(const std::string& message) {
  return tool_common::usageError(kTool, message);
}

}  // namespace

int main(int argc, char** argv) {
  // exitStatus is set when the arguments already decided the run: help, version or a usage error.
  const tool_common::Arguments args = tool_common::readArguments(kTool, argc, argv);
  if (args.exitStatus) return *args.exitStatus;
  const std::vector<std::string>& words = args.operands;
  if (words.empty()) return usageError("no command given");
  const std::string command = words.front();
  std::vector<std::string> files(words.begin() + 1, words.end());
  // With no FILE, standard input is read through the same "-" path as an explicit "-".
  if (files.empty()) files.emplace_back("-");
  if (command == "check") return check(files);
  if (command == "pretty" || command == "condense") {
    if (files.size() > 1) return usageError(command + " reads one FILE");
    return rewrite(files.front(),
                   command == "pretty" ? jsonkit::JSON_PRETTY_OUT : jsonkit::JSON_CONDENSE_OUT);
  }
  return usageError("unknown command '" + command + "'");
}
