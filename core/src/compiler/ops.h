// The operators of the code-block language. Integral operands take an inline path; everything
// else goes to the value core's operators, so a compiled block computes exactly what C++ code
// using core::Value computes.
#pragma once

#include <cstdint>
#include <limits>

#include <rigprobe/core/text.h>
#include <rigprobe/core/value.h>

namespace core::blockc::ops {

// Integral operands take an inline path: add, sub, mul and div work on the raw 64-bit values and
// return an integer when the result is exact, and order compares them directly. Every other case
// falls through to the Value operators, including an overflowing sum, difference or product and a
// quotient with a remainder. mod, pow, the equalities and $ always go to the value core.
inline bool bothInt(const Value& a, const Value& b) noexcept {
  return a.isInteger() && b.isInteger();
}

inline Value add(const Value& a, const Value& b) {
  std::int64_t r;
  // __builtin_add_overflow returns false only when r holds the exact sum, so the maximum int64
  // plus 1 goes to a + b.
  if (bothInt(a, b) && !__builtin_add_overflow(a.intUnchecked(), b.intUnchecked(), &r)) {
    return Value(r);
  }
  return a + b;
}

inline Value sub(const Value& a, const Value& b) {
  std::int64_t r;
  if (bothInt(a, b) && !__builtin_sub_overflow(a.intUnchecked(), b.intUnchecked(), &r)) {
    return Value(r);
  }
  return a - b;
}

inline Value mul(const Value& a, const Value& b) {
  std::int64_t r;
  if (bothInt(a, b) && !__builtin_mul_overflow(a.intUnchecked(), b.intUnchecked(), &r)) {
    return Value(r);
  }
  return a * b;
}

inline Value div(const Value& a, const Value& b) {
  if (bothInt(a, b)) {
    std::int64_t x = a.intUnchecked();
    std::int64_t y = b.intUnchecked();
    // 6 / 3 gives Value(2), while 7 / 2, division by zero and min / -1 (whose quotient overflows)
    // fall through to a / b.
    bool exact =
        y != 0 && !(y == -1 && x == std::numeric_limits<std::int64_t>::min()) && x % y == 0;
    if (exact) return Value(x / y);
  }
  return a / b;
}

inline Value mod(const Value& a, const Value& b) {
  return a % b;
}
inline Value pow(const Value& a, const Value& b) {
  return power(a, b);
}

inline Value equal(const Value& a, const Value& b) {
  return Value(plainEquals(a, b));
}
inline Value exactEqual(const Value& a, const Value& b) {
  return Value(exactEquals(a, b));
}
inline Value notEqual(const Value& a, const Value& b) {
  return Value(!plainEquals(a, b));
}

inline int order(const Value& a, const Value& b) {
  if (bothInt(a, b)) {
    std::int64_t x = a.intUnchecked();
    std::int64_t y = b.intUnchecked();
    // Yields -1, 0 or 1 without a subtraction that could overflow: 3 against 5 gives 0 - 1 = -1.
    return (x > y) - (x < y);
  }
  return compare(a, b);
}
inline Value less(const Value& a, const Value& b) {
  return Value(order(a, b) < 0);
}
inline Value lessEqual(const Value& a, const Value& b) {
  return Value(order(a, b) <= 0);
}
inline Value greater(const Value& a, const Value& b) {
  return Value(order(a, b) > 0);
}
inline Value greaterEqual(const Value& a, const Value& b) {
  return Value(order(a, b) >= 0);
}

inline Value contains(const Value& a, const Value& b) {
  return Value(CONTAINS(a, b));
}

}  // namespace core::blockc::ops
