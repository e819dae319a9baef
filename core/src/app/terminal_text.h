// Text of the family on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace core::detail {

// Windows-1252 text with CR LF line breaks as UTF-8 text with the terminal's line breaks.
std::string terminalText(std::string_view ansi);

}  // namespace core::detail
