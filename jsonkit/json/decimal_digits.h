// The decimal digits of whole numbers, as printf "%i" writes them, eight at a time: the digits of
// a number below 10^8 are made in one word by a few multiplications that split it into halves,
// pairs and single digits at once, instead of one division per digit or pair.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace jsonkit::digits {

// The most bytes writeUnsigned and writeSigned store, including those past the digits they give.
inline constexpr std::size_t kRoom = 28;

// The eight digits of n < 10^8, leading zeros included, as the bytes of a word in text order.
inline std::uint64_t eightDigits(std::uint32_t n) noexcept {
  static_assert(std::endian::native == std::endian::little, "the word is stored as it stands");
  // Two lanes of 32 bits (the first four digits, the last four), then four of 16 (pairs), then
  // eight bytes (digits); each split divides every lane at once by a multiplication and a shift,
  // exact for the ranges a lane holds.
  std::uint64_t x = (n / 10000) | (std::uint64_t{n % 10000} << 32);
  std::uint64_t q = ((x * 10486) >> 20) & 0x0000007F0000007F;
  x = q | ((x - 100 * q) << 16);
  q = ((x * 103) >> 10) & 0x000F000F000F000F;
  x = q | ((x - 10 * q) << 8);
  return x + 0x3030303030303030;
}

// The number of digits of n (n > 0).
inline int digitCount(std::uint32_t n) noexcept {
  static constexpr std::uint32_t kPowers[] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};
  const int t = (32 - std::countl_zero(n)) * 1233 >> 12;  // floor (log10 (n)) or one more
  return t + 1 - (n < kPowers[t] ? 1 : 0);
}

inline void store(char* p, std::uint64_t word) noexcept {
  std::memcpy(p, &word, sizeof word);
}

// Writes the digits of n < 10^8 at p and returns their end; stores 8 bytes.
inline char* writeBelow1e8(char* p, std::uint32_t n) noexcept {
  if (n < 10) {
    *p = static_cast<char>('0' + n);
    return p + 1;
  }
  const int k = digitCount(n);
  store(p, eightDigits(n) >> (8 * (8 - k)));
  return p + k;
}

// Writes the digits of n at p and returns their end; p has room for kRoom bytes.
inline char* writeUnsigned(char* p, std::uint64_t n) noexcept {
  constexpr std::uint64_t k1e8 = 100000000;
  if (n < k1e8) return writeBelow1e8(p, static_cast<std::uint32_t>(n));
  if (n < k1e8 * k1e8) {
    p = writeBelow1e8(p, static_cast<std::uint32_t>(n / k1e8));
    store(p, eightDigits(static_cast<std::uint32_t>(n % k1e8)));
    return p + 8;
  }
  p = writeBelow1e8(p, static_cast<std::uint32_t>(n / (k1e8 * k1e8)));
  const std::uint64_t rest = n % (k1e8 * k1e8);
  store(p, eightDigits(static_cast<std::uint32_t>(rest / k1e8)));
  store(p + 8, eightDigits(static_cast<std::uint32_t>(rest % k1e8)));
  return p + 16;
}

// The same with a minus sign before a negative n.
inline char* writeSigned(char* p, std::int64_t n) noexcept {
  std::uint64_t magnitude = static_cast<std::uint64_t>(n);
  if (n < 0) {
    *p++ = '-';
    magnitude = 0 - magnitude;
  }
  return writeUnsigned(p, magnitude);
}

}  // namespace jsonkit::digits
