// Windows-1252 bytes and the Unicode characters they stand for: the core's code page.
#pragma once

#include "core_internal/codepage.h"

namespace jsonkit::codepage {

using core::codepage::fromUnicode;
using core::codepage::toUnicode;

}  // namespace jsonkit::codepage
