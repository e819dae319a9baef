// Numeric functions and the decimal text of numbers.
//
// - STR: without a width, integral values take 10 characters (20 when they need more than 10);
//   floating values take the same integer part followed by SET(SET_DECIMALS) decimals (2 by
//   default). A width without a decimal count means no decimals; a width below 1 counts as
//   none given. A text longer than its width is written as that many "*". Rounding is half away
//   from zero, and a value that rounds to zero prints without a sign.
// - STRZERO: STR with leading zeros; the minus sign of a negative value stays in front.
// - VAL: skips leading blanks and tabs, then reads an optional sign, digits, and digits after a
//   "."; digits after the point make a floating value, otherwise the value is integral (or
//   floating when it does not fit in 64 bits). No number at all gives the integral 0.
// - INT, ROUND, ABS: integral values stay integral while they fit in 64 bits; INT of a
//   floating value is integral too. ROUND halves away from zero, with a negative decimal count
//   rounding to tens, hundreds, ...
// - MAX, MIN: two numerics or two dates; on a tie the first argument.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <rigprobe/core/convert.h>
#include <rigprobe/core/settings.h>
#include "stdlib/argument_checks.h"
#include "stdlib/decimal.h"

namespace core {

using detail::argumentError;
using detail::isOptionalNumeric;
using detail::wholeNumber;

namespace {

constexpr std::int64_t kNarrowWidth = 10;
constexpr std::int64_t kWideWidth = 20;

bool isNonFinite(const Value& n) noexcept {
  return n.isFloat() && !std::isfinite(n.floatUnchecked());
}

std::string rightAligned(std::string text, std::size_t width) {
  if (text.size() > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

std::int64_t decimalsFor(const Value& n, bool hasWidth, const Value& nDec) {
  if (!nDec.isNil()) return std::clamp<std::int64_t>(wholeNumber(nDec), 0, detail::kMaxTextLength);
  if (hasWidth || n.isInteger()) return 0;
  const Value setting = SET(SET_DECIMALS);
  return setting.isNumeric() ? std::max<std::int64_t>(wholeNumber(setting), 0) : 2;
}

std::string strText(const char* operation, const Value& n, const Value& nLen, const Value& nDec) {
  if (!n.isNumeric() || !isOptionalNumeric(nLen) || !isOptionalNumeric(nDec))
    argumentError(operation, {n, nLen, nDec});
  const bool hasWidth = nLen.isNumeric() && wholeNumber(nLen) >= 1;
  const std::int64_t decimals = decimalsFor(n, hasWidth, nDec);
  const std::int64_t fraction = decimals > 0 ? decimals + 1 : 0;  // the point and the decimals

  if (hasWidth) {
    const std::size_t width = detail::textLength(wholeNumber(nLen), operation, {n, nLen, nDec});
    if (isNonFinite(n) || fraction + 1 > static_cast<std::int64_t>(width))
      return std::string(width, '*');
    return rightAligned(detail::fixedText(n, static_cast<int>(decimals)), width);
  }
  detail::textLength(kWideWidth + fraction, operation, {n, nLen, nDec});
  if (isNonFinite(n)) return std::string(static_cast<std::size_t>(kNarrowWidth + fraction), '*');
  std::string text = detail::fixedText(n, static_cast<int>(decimals));
  const auto integerPart = static_cast<std::int64_t>(text.size()) - fraction;
  const std::int64_t width = (integerPart <= kNarrowWidth ? kNarrowWidth : kWideWidth) + fraction;
  return rightAligned(std::move(text), static_cast<std::size_t>(width));
}

// d as an integral value when it is whole and fits in 64 bits, else as it is.
Value integralIfFits(double d) {
  constexpr double kBound = 9223372036854775808.0;  // 2^63
  if (d >= -kBound && d < kBound && d == std::trunc(d)) return Value(static_cast<std::int64_t>(d));
  return Value(d);
}

Value pick(const char* operation, const Value& a, const Value& b, bool larger) {
  const bool comparable = (a.isNumeric() && b.isNumeric()) || (a.isDate() && b.isDate());
  if (!comparable) argumentError(operation, {a, b});
  const int order = compare(a, b);
  return (larger ? order < 0 : order > 0) ? b : a;
}

std::size_t digitsAt(std::string_view s, std::size_t i) {
  std::size_t n = 0;
  while (i + n < s.size() && s[i + n] >= '0' && s[i + n] <= '9') ++n;
  return n;
}

}  // namespace

Value STR(const Value& n, const Value& nLen, const Value& nDec) {
  return Value(strText("STR", n, nLen, nDec));
}

Value STRZERO(const Value& n, const Value& nLen, const Value& nDec) {
  std::string text = strText("STRZERO", n, nLen, nDec);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == 0 || first == std::string::npos) return Value(std::move(text));
  const bool negative = text[first] == '-';
  std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(first), '0');
  if (negative) std::swap(text[0], text[first]);
  return Value(std::move(text));
}

Value VAL(const Value& c) {
  if (!c.isString()) argumentError("VAL", {c});
  const std::string_view s = c.str();
  std::size_t i = std::min(s.find_first_not_of(" \t"), s.size());
  const bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  const std::size_t integerDigits = digitsAt(s, i);
  const std::string_view integerPart = s.substr(i, integerDigits);
  i += integerDigits;
  const std::size_t fractionDigits = i < s.size() && s[i] == '.' ? digitsAt(s, i + 1) : 0;
  if (integerDigits + fractionDigits == 0) return Value(0);

  std::string number = negative ? "-" : "";
  number += integerDigits ? integerPart : "0";
  if (fractionDigits == 0) {
    std::int64_t whole = 0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), whole);
    if (res.ec == std::errc()) return Value(whole);
  } else {
    number.append(".").append(s.substr(i + 1, fractionDigits));
  }
  double d = 0;
  std::from_chars(number.data(), number.data() + number.size(), d);
  return Value(d == 0 ? 0.0 : d);  // no negative zero
}

Value INT(const Value& n) {
  if (!n.isNumeric()) argumentError("INT", {n});
  if (n.isInteger()) return n;
  return integralIfFits(std::trunc(n.floatUnchecked()));
}

Value ROUND(const Value& n, const Value& nDec) {
  if (!n.isNumeric() || !isOptionalNumeric(nDec)) argumentError("ROUND", {n, nDec});
  const auto decimals = static_cast<int>(std::clamp<std::int64_t>(
      nDec.isNil() ? 0 : wholeNumber(nDec), -detail::kMaxDecimals, detail::kMaxDecimals));
  if ((n.isInteger() && decimals >= 0) || isNonFinite(n)) return n;
  detail::Decimal d = detail::decimalOf(n);
  d.roundTo(decimals);
  if (n.isInteger())
    if (const auto whole = d.toInt()) return Value(*whole);
  return Value(d.toDouble());
}

Value ABS(const Value& n) {
  if (!n.isNumeric()) argumentError("ABS", {n});
  if (n.isFloat()) return Value(std::fabs(n.floatUnchecked()));
  const std::int64_t i = n.intUnchecked();
  if (i == std::numeric_limits<std::int64_t>::min()) return Value(-static_cast<double>(i));
  return Value(i < 0 ? -i : i);
}

Value MAX(const Value& a, const Value& b) {
  return pick("MAX", a, b, true);
}
Value MIN(const Value& a, const Value& b) {
  return pick("MIN", a, b, false);
}

}  // namespace core
