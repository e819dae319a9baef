#include "stdlib/decimal.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace core::detail {

Decimal::Decimal(std::int64_t n) : negative_(n < 0) {
  // The magnitude in unsigned arithmetic, so that the most negative value has one too.
  const std::uint64_t magnitude = negative_ ? 0 - static_cast<std::uint64_t>(n) : n;
  if (magnitude != 0) digits_ = std::to_string(magnitude);
  point_ = static_cast<int>(digits_.size());
  // For 1200 the digits "1200" with point 4 trim to "12", which is 0.12 x 10^4.
  trimTrailingZeros();
}

Decimal::Decimal(double d) : negative_(std::signbit(d)) {
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));  // "1.2345e+02"
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') digits_ += c;
  int exponent = 0;
  // from_chars rejects a leading '+', so it is skipped. For "1.2345e+02" the exponent is 2, and
  // point_ 3 makes 0.12345 x 10^3.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  point_ = exponent + 1;
  // Zero is written "0e+00", and an empty digit string is this class's zero.
  if (digits_ == "0") digits_.clear();
  trimTrailingZeros();
}

void Decimal::trimTrailingZeros() {
  const std::size_t last = digits_.find_last_not_of('0');
  digits_.resize(last == std::string::npos ? 0 : last + 1);
}

void Decimal::roundTo(int decimals) {
  const long keep = static_cast<long>(point_) + decimals;  // digits that stay
  if (isZero() || keep >= static_cast<long>(digits_.size())) return;
  if (keep < 0) {  // below half a unit of the last place kept
    digits_.clear();
    return;
  }
  // For 1.005 to 2 places the digits are "1005" with point 1, so keep is 3, and the fourth digit
  // '5' turns "100" into "101".
  const bool up = digits_[static_cast<std::size_t>(keep)] >= '5';
  digits_.resize(static_cast<std::size_t>(keep));
  if (up) {
    std::size_t i = digits_.size();
    while (i > 0 && digits_[i - 1] == '9') digits_[--i] = '0';
    // A carry through all nines, as 9.99 to 0 places, leaves "00", and the new leading 1 with
    // point 2 gives 10. A keep of 0 (0.5 to 0 places) also ends here and yields 1.
    if (i == 0) {
      digits_.insert(digits_.begin(), '1');
      ++point_;
    } else {
      ++digits_[i - 1];
    }
  }
  trimTrailingZeros();
}

std::string Decimal::fixed(int decimals) const {
  // Positions outside digits_ read as zeros, which pads both the integer part and the decimals.
  auto digitAt = [&](long i) {
    return i >= 0 && i < static_cast<long>(digits_.size()) ? digits_[static_cast<std::size_t>(i)]
                                                           : '0';
  };
  std::string out = negative() ? "-" : "";
  if (point_ <= 0) out += '0';
  for (long i = 0; i < point_; ++i) out += digitAt(i);
  if (decimals > 0) {
    out += '.';
    for (long i = 0; i < decimals; ++i) out += digitAt(point_ + i);
  }
  return out;
}

double Decimal::toDouble() const {
  if (isZero()) return 0.0;
  // The digits "12345" with point 3 become "12345e-2".
  const std::string text =
      digits_ + "e" + std::to_string(point_ - static_cast<int>(digits_.size()));
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return negative_ ? -d : d;
}

std::optional<std::int64_t> Decimal::toInt() const {
  if (isZero()) return 0;
  // A point before the last digit means a fraction. More than 19 integer digits cannot fit, and
  // from_chars catches any other overflow.
  if (point_ < static_cast<int>(digits_.size()) || point_ > 19) return std::nullopt;
  const std::string text = fixed(0);
  std::int64_t n = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), n);
  if (res.ec != std::errc()) return std::nullopt;
  return n;
}

Decimal decimalOf(const Value& n) {
  return n.isInteger() ? Decimal(n.intUnchecked()) : Decimal(n.floatUnchecked());
}

std::string fixedText(const Value& n, int decimals) {
  Decimal d = decimalOf(n);
  d.roundTo(decimals);
  return d.fixed(decimals);
}

}  // namespace core::detail
