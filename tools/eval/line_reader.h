// Lines typed at a terminal: with line editing and the session's history where the build has
// libedit, plain reading otherwise.
#pragma once

#include <optional>
#include <string>

namespace rigprobe_eval {

class LineReader {
 public:
  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Shows prompt and reads one line (without its line end); nullopt at the end of the input.
  // With line editing, a line that is not blank joins the history. Raises std::bad_alloc only.
  std::optional<std::string> read(const char* prompt);
};

}  // namespace rigprobe_eval
