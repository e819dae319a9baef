// Compiling the source text of a code-block literal ("{|a, b| a + b}") into a Block that keeps
// its text. A text that is not a valid block raises an ErrorObject (GenCode::Compiler) whose
// description names the position.
#pragma once

#include <string_view>

#include "core/value.h"

namespace core {

CORE_API Block compileBlock(std::string_view source);

}  // namespace core
