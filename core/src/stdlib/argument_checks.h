// Argument checks shared by the standard functions. A value of the wrong kind raises an
// argument error that names the operation and carries the arguments as they were passed.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include <rigprobe/core/error.h>
#include <rigprobe/core/value.h>

namespace core::detail {

// Longest text a standard function builds on request (SPACE, REPLICATE, PADR, STR widths).
inline constexpr std::int64_t kMaxTextLength = std::int64_t{1} << 30;

[[noreturn]] inline void argumentError(const char* operation, std::initializer_list<Value> args) {
  raise(GenCode::Argument, "Parameter has a wrong data type", operation, args);
}

inline bool isOptionalNumeric(const Value& v) noexcept {
  return v.isNil() || v.isNumeric();
}
inline bool isOptionalString(const Value& v) noexcept {
  return v.isNil() || v.isString();
}

// A numeric as a whole number, truncated toward zero and saturated, so that huge or non-finite
// floating values cannot overflow the arithmetic that follows. The caller has tested the kind.
inline std::int64_t wholeNumber(const Value& n) noexcept {
  if (n.isInteger()) return n.intUnchecked();
  const double d = n.floatUnchecked();
  if (std::isnan(d)) return 0;
  constexpr double kLimit = 9.2e18;
  if (d >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (d <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

// A requested text length: negative lengths give 0, lengths beyond kMaxTextLength raise.
inline std::size_t textLength(std::int64_t n, const char* operation,
                              std::initializer_list<Value> args) {
  if (n <= 0) return 0;
  if (n > kMaxTextLength) raise(GenCode::Overflow, "Text too long", operation, args);
  return static_cast<std::size_t>(n);
}

}  // namespace core::detail
