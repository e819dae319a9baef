// General functions of the runtime: kinds, emptiness, block evaluation, arguments.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include <rigprobe/core/block.h>
#include <rigprobe/core/value.h>

namespace core {

// The type letter as a one-byte string; raises std::bad_alloc only.
CORE_API Value VALTYPE(const Value& x);
// NIL, zero, the empty date, false, an empty array and a string of blanks, tabs, CR and LF count
// as empty; blocks and objects never are. Raises nothing.
CORE_API bool EMPTY(const Value& x);
// Bytes of a string, elements of an array; another kind raises an ErrorObject
// (GenCode::Argument).
CORE_API Value LEN(const Value& x);

// Evaluates block b with the arguments; a value that is no block raises an ErrorObject
// (GenCode::Argument), and whatever the block raises passes through.
template <class... A>
Value EVAL(const Value& b, A&&... args) {
  return b.block()(std::forward<A>(args)...);
}

// Functions callable by name, from compiled code blocks and dynamic callers. Names are matched
// without regard to case; a later registration replaces an earlier one. findFunction gives null
// for an unknown name. Both raise std::bad_alloc only.
CORE_API void registerFunction(std::string_view name, NativeFn fn);
CORE_API const NativeFn* findFunction(std::string_view name);

namespace detail {
template <class R, class... P>
constexpr std::size_t arity(R (*)(P...)) {
  return sizeof...(P);
}
template <class R, class... P, std::size_t... I>
Value callPositional(R (*fn)(P...), Args& a, std::index_sequence<I...>) {
  return Value(fn(a.get(static_cast<int>(I + 1))...));
}
}  // namespace detail

// The function callable by name of a C++ function whose parameters are all values: argument n
// is its parameter n, NIL where the caller left it out, and its result becomes a Value. Raises
// what Fn raises.
//   core::registerFunction("TWICE", core::positional<&twice>);
template <auto Fn>
Value positional(Args& args) {
  return detail::callPositional(Fn, args, std::make_index_sequence<detail::arity(Fn)>{});
}

}  // namespace core
