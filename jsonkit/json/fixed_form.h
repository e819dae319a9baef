// The printf "%f" form of a floating value: fixed point with exactly six decimals, rounded from
// the value's exact binary amount, half to even, as the C library rounds.
#pragma once

#include "core_internal/text_buffer.h"

namespace jsonkit::fixed {

// Appends the form of a finite d.
void appendSixDecimals(core::TextBuffer& out, double d);

}  // namespace jsonkit::fixed
