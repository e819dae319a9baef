// Arguments, lines of a pipe and the loop at a terminal, all through evaluate().
#include "modes.h"

#include <cerrno>
#include <cstring>

#include "evaluation.h"
#include "exit_status.h"
#include "input_line.h"
#include "line_reader.h"

namespace rigprobe_eval {

namespace {

constexpr const char* kProgram = "rigprobe-eval";
constexpr const char* kPrompt = "eval> ";

// A value on its own line of standard output, its bytes as they are.
void printValue(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

// Evaluates one text and shows the outcome; where names the text in a failure's message
// ("" for none). Returns whether it succeeded.
bool show(const std::string& text, const std::string& where) {
  const Evaluation e = evaluate(text);
  if (e.ok) {
    printValue(e.text);
  } else {
    std::fflush(stdout);  // the value lines before it come first where both streams meet
    const std::string message =
        (where.empty() ? "" : std::string(kProgram) + ": " + where + ": ") + e.text + "\n";
    std::fwrite(message.data(), 1, message.size(), stderr);
  }
  return e.ok;
}

}  // namespace

int evaluateTexts(const std::vector<std::string>& texts) {
  int status = kOk;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!show(texts[i], "argument " + std::to_string(i + 1))) status = kFailed;
  }
  return status;
}

int evaluateLines(std::FILE* in, const char* name) {
  int status = kOk;
  std::size_t number = 0;
  while (const std::optional<std::string> line = readLine(in)) {
    ++number;
    if (isBlank(*line)) continue;
    if (!show(*line, std::string(name) + ":" + std::to_string(number))) status = kFailed;
  }
  if (std::ferror(in)) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, name, std::strerror(errno));
    return kUsage;
  }
  return status;
}

int interact() {
  LineReader reader;
  while (const std::optional<std::string> line = reader.read(kPrompt)) {
    if (isBlank(*line)) continue;
    show(*line, "");
    std::fflush(stdout);
  }
  std::fputc('\n', stdout);  // the shell's prompt goes on a line of its own after ^D
  return kOk;
}

}  // namespace rigprobe_eval
