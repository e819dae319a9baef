// LineReader without a line-editing library: the terminal's own line discipline only.
#include <cstdio>

#include "input_line.h"
#include "line_reader.h"

namespace rigprobe_eval {

LineReader::LineReader() = default;
LineReader::~LineReader() = default;

std::optional<std::string> LineReader::read(const char* prompt) {
  std::fputs(prompt, stdout);
  std::fflush(stdout);
  return readLine(stdin);
}

}  // namespace rigprobe_eval
