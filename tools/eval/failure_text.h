// The one-line account of a failure that the tool shows.
#pragma once

#include <string>

#include <rigprobe/core/value.h>

namespace rigprobe_eval {

// For an ErrorObject: its description, and for any failure but a compiler's, its operation and
// arguments: "Division by zero (operation: /; arguments: 1, 0)"; string arguments stand in
// double quotes. Another value handed to BREAK: "BREAK with " and its text. A member that
// cannot be read is left out. Raises std::bad_alloc only.
std::string failureText(const core::Value& failure);

}  // namespace rigprobe_eval
