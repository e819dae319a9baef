/*
 * Splits a colour number into its red, green and blue bytes and turns one intensity into two
 * hexadecimal digits; a caller can check the number with rgbIntensities before using byteHex on
 * each part.
 */
#include "logic/color.h"

#include <algorithm>
#include <cmath>

namespace procrun {

std::optional<std::array<int, 3>> rgbIntensities(double colour) {
  // The test is written as a negation so that NaN, which fails every comparison, is also rejected.
  if (!(colour >= 0 && colour <= 0xFFFFFF) || std::floor(colour) != colour) return std::nullopt;
  const auto n = static_cast<std::uint32_t>(colour);
  // Red is the low byte: 0x030201 gives {1, 2, 3}.
  return std::array<int, 3>{static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF),
                            static_cast<int>((n >> 16) & 0xFF)};
}

std::string byteHex(double intensity) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // NaN becomes 0, and 255.6 rounds to 256 and is clamped to 255, giving "FF".
  const double bounded =
      std::isnan(intensity) ? 0.0 : std::clamp(std::round(intensity), 0.0, 255.0);
  const auto byte = static_cast<unsigned>(bounded);
  return {kDigits[byte >> 4], kDigits[byte & 0xF]};
}

}  // namespace procrun
