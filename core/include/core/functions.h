// General functions of the runtime: kinds, emptiness, block evaluation, arguments.
#pragma once

#include <string_view>

#include "core/block.h"
#include "core/value.h"

namespace core {

CORE_API Value VALTYPE(const Value& x);  // the type letter as a one-byte string
CORE_API bool EMPTY(const Value& x);     // a string of blanks counts as empty
CORE_API Value LEN(const Value& x);      // bytes of a string, elements of an array

// Evaluates block b with the arguments; a value that is no block raises an ErrorObject
// (GenCode::Argument), and whatever the block raises passes through.
template <class... A>
Value EVAL(const Value& b, A&&... args) {
  return b.block()(std::forward<A>(args)...);
}

// Functions callable by name, from compiled code blocks and dynamic callers. Names are matched
// without regard to case.
CORE_API void registerFunction(std::string_view name, NativeFn fn);
CORE_API const NativeFn* findFunction(std::string_view name);

}  // namespace core
