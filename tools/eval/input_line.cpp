// Lines of a stream, read with POSIX getline: any length, NUL bytes kept.
#include "input_line.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>

namespace rigprobe_eval {

std::optional<std::string> readLine(std::FILE* in) {
  char* raw = nullptr;
  std::size_t capacity = 0;
  // End of input, read errors and allocation failure all return -1. Clearing errno first lets
  // ENOMEM be told apart.
  errno = 0;
  const ssize_t n = getline(&raw, &capacity, in);
  // getline may allocate even when it returns -1, so the buffer is owned and freed on every path.
  std::unique_ptr<char, decltype(&std::free)> kept(raw, &std::free);
  if (n < 0) {
    if (errno == ENOMEM) throw std::bad_alloc();
    return std::nullopt;
  }
  // Builds from n rather than up to the first NUL, so NUL bytes stay.
  std::string line(raw, static_cast<std::size_t>(n));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  // A CR is dropped only at the very end, so "a\r\n" and "a\r" both give "a".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool isBlank(const std::string& line) noexcept {
  return line.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace rigprobe_eval
