// Text of the family on a terminal.
#include "app/terminal_text.h"

#include <rigprobe/core/text.h>

namespace core::detail {

std::string terminalText(std::string_view ansi) {
  std::string lines;
  lines.reserve(ansi.size());
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') continue;
    lines += ansi[i];
  }
  return ansiToUtf8(lines);
}

}  // namespace core::detail
