// Decimal digits of a numeric, for the functions that round and print numbers (STR, ROUND,
// TRANSFORM). Floating values are taken from their shortest round-trip digits, so 1.005 rounds
// to 1.01 as its reader expects rather than to 1.00 as its binary neighbour would; integral
// values keep all their digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <rigprobe/core/value.h>

namespace core::detail {

class Decimal {
 public:
  explicit Decimal(std::int64_t n);
  explicit Decimal(double d);  // d must be finite

  // Rounds half away from zero to `decimals` places; a negative count rounds to tens, hundreds...
  void roundTo(int decimals);

  bool isZero() const noexcept { return digits_.empty(); }
  bool negative() const noexcept { return negative_ && !isZero(); }
  void dropSign() noexcept { negative_ = false; }

  // Fixed-point text with exactly `decimals` places (not rounded here): "-12.30".
  std::string fixed(int decimals) const;
  double toDouble() const;
  // The value as a 64-bit integer when it is whole and fits.
  std::optional<std::int64_t> toInt() const;

 private:
  bool negative_ = false;
  std::string digits_;  // significant digits without leading or trailing zeros; empty for zero
  int point_ = 0;       // the value is 0.digits_ x 10^point_
  void trimTrailingZeros();
};

// The digits of a finite numeric value.
Decimal decimalOf(const Value& n);
// n rounded half away from zero and written with exactly `decimals` places: "-12.30".
std::string fixedText(const Value& n, int decimals);

// Clamp for decimal counts taken from callers: beyond this no double has digits left.
inline constexpr int kMaxDecimals = 400;

}  // namespace core::detail
