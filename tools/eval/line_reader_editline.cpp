// LineReader on libedit's readline interface: editing keys, and the history of this session
// under the arrow keys.
#include <cstdlib>
#include <memory>

#include <editline/readline.h>

#include "input_line.h"
#include "line_reader.h"

namespace rigprobe_eval {

LineReader::LineReader() {
  rl_readline_name = "rigprobe-eval";
  using_history();
}

LineReader::~LineReader() {
  clear_history();
}

std::optional<std::string> LineReader::read(const char* prompt) {
  std::unique_ptr<char, decltype(&std::free)> line(readline(prompt), &std::free);
  if (!line) return std::nullopt;
  std::string text(line.get());
  if (!isBlank(text)) add_history(line.get());
  return text;
}

}  // namespace rigprobe_eval
