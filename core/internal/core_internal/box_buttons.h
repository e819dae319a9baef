// The buttons of the question box, shared by its terminal form in the core and its forms on a
// display. For the family's own libraries; not installed.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <rigprobe/core/api.h>

namespace core {

struct BoxButton {
  std::string_view label;    // as shown, Windows-1252
  std::string_view english;  // also accepted when typed
  int answer;
};

// The buttons of a buttons code, in the order shown; an unknown code gives the OK button.
CORE_API std::vector<BoxButton> boxButtons(int buttons);
// Index of the button that Enter chooses: the first, or the one the style's default-button
// bits name when it exists.
CORE_API std::size_t defaultButton(int style, std::size_t count);
// The button a typed word names by its label, its English name or the first letter of either,
// without regard to case; -1 when it names none.
CORE_API int buttonNamed(const std::vector<BoxButton>& buttons, std::string_view word);

}  // namespace core
