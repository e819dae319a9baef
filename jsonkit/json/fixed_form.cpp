// Values below 2^43 in magnitude, which most documents hold, are scaled by 10^6 in 128-bit integer
// arithmetic: exact, and far cheaper than a general conversion. Larger ones go to std::to_chars.
#include "fixed_form.h"

#include <bit>
#include <charconv>
#include <cstdint>

#include "decimal_digits.h"

namespace jsonkit::fixed {

namespace {

constexpr int kExponentBias = 1075;    // value = mantissa * 2^(biased exponent - 1075)
constexpr int kFastLimit = 1023 + 43;  // biased exponent of 2^43: 2^43 * 10^6 fits in 63 bits
constexpr std::uint64_t kMillion = 1000000;

void appendGeneral(core::TextBuffer& out, double d) {
  char buf[400];  // the widest double in fixed notation has 309 integer digits
  const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 6);
  out.put(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// mantissa * 2^-shift * 10^6 rounded to a whole number, half to even.
std::uint64_t scaledMillionths(std::uint64_t mantissa, int shift) {
  const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * kMillion;
  if (shift >= 128) return 0;  // below 2^-75: less than half a millionth
  const auto whole = static_cast<std::uint64_t>(product >> shift);
  const unsigned __int128 rest = product - (static_cast<unsigned __int128>(whole) << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  const bool up = rest > half || (rest == half && (whole & 1) != 0);
  return whole + (up ? 1 : 0);
}

}  // namespace

void appendSixDecimals(core::TextBuffer& out, double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased >= kFastLimit) {
    appendGeneral(out, d);
    return;
  }
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Subnormal values have no hidden bit and the exponent of the smallest normal one.
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = kExponentBias - (biased == 0 ? 1 : biased);  // at least 1075 - 1065 = 10
  const std::uint64_t millionths = scaledMillionths(mantissa, shift);

  char* const start = out.room(1 + digits::kRoom + 1 + 8);
  char* p = start;
  if (bits >> 63) *p++ = '-';  // also for -0.0 and for values that round to zero
  constexpr std::uint64_t k1e7 = 10000000;
  if (millionths < 10 * k1e7) {
    // Below 100, as most are: all digits from one word, the point put in between.
    const std::uint64_t word = digits::eightDigits(static_cast<std::uint32_t>(millionths));
    const int whole = millionths < k1e7 ? 1 : 2;
    digits::store(p, word >> (8 * (2 - whole)));
    p[whole] = '.';
    digits::store(p + whole + 1, word >> 16);
    out.commit(static_cast<std::size_t>(p + whole + 7 - start));
    return;
  }
  p = digits::writeUnsigned(p, millionths / kMillion);
  *p++ = '.';
  // Eight digits with the two leading zeros of a number below 10^6 dropped.
  digits::store(p, digits::eightDigits(static_cast<std::uint32_t>(millionths % kMillion)) >> 16);
  out.commit(static_cast<std::size_t>(p + 6 - start));
}

}  // namespace jsonkit::fixed
