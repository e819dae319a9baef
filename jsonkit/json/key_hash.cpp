#include "key_hash.h"

#include <array>
#include <bit>
#include <cstring>
#include <random>

#include <rigprobe/core/text.h>

namespace jsonkit {

namespace {

// The CRC-32 table of each byte (kCrc[0]) and, for slicing by eight, of the byte followed by
// k zero bytes (kCrc[k]), so that eight bytes take one step.
constexpr std::array<std::array<std::uint32_t, 256>, 8> makeCrcTables() {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
  }
  return t;
}
constexpr std::array<std::array<std::uint32_t, 256>, 8> kCrc = makeCrcTables();

std::array<unsigned char, 256> makeLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = core::lowerByte(static_cast<unsigned char>(b));
  return t;
}

const std::array<unsigned char, 256>& lowerTable() {
  static const std::array<unsigned char, 256> lower = makeLowerTable();
  return lower;
}

std::uint64_t rotl(std::uint64_t x, int b) noexcept {
  return (x << b) | (x >> (64 - b));
}

struct SipKey {
  std::uint64_t k0;
  std::uint64_t k1;
};

SipKey drawKey() noexcept {
  try {
    std::random_device random;
    auto word = [&] { return (std::uint64_t{random()} << 32) ^ random(); };
    return SipKey{word(), word()};
  } catch (...) {
    // No source of randomness: the places the process was loaded at still differ per run.
    const auto here = reinterpret_cast<std::uintptr_t>(&lowerTable);
    const auto stack = reinterpret_cast<std::uintptr_t>(&here);
    return SipKey{here * 0x9E3779B97F4A7C15, stack * 0xC2B2AE3D27D4EB4F};
  }
}

const SipKey& sipKey() {
  static const SipKey key = drawKey();
  return key;
}

// Eight bytes of a key in lower case: ASCII letters at once, other words byte by byte.
std::uint64_t lowerWord(std::uint64_t w, const std::array<unsigned char, 256>& lower) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  if (w & kHighs) {
    std::uint64_t m = 0;
    for (int i = 0; i < 64; i += 8) m |= std::uint64_t{lower[(w >> i) & 0xFF]} << i;
    return m;
  }
  // High bit of each byte: from 'A' on, and beyond 'Z'; bytes are below 0x80, so no carry crosses.
  const std::uint64_t fromA = w + kOnes * (0x80 - 'A');
  const std::uint64_t pastZ = w + kOnes * (0x80 - 'Z' - 1);
  return w | (((fromA & ~pastZ) & kHighs) >> 2);
}

// The n (below 8) bytes at p in lower case, as the low bytes of a word.
std::uint64_t lowerTail(const char* p, std::size_t n,
                        const std::array<unsigned char, 256>& lower) noexcept {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    m |= std::uint64_t{lower[static_cast<unsigned char>(p[i])]} << (8 * i);
  }
  return m;
}

// SipHash-1-3 of text in lower case. Words are taken in the machine's byte order: only this
// process compares the hashes.
std::uint64_t sipHashLower(std::string_view text) noexcept {
  const std::array<unsigned char, 256>& lower = lowerTable();
  const SipKey& key = sipKey();
  std::uint64_t v0 = key.k0 ^ 0x736f6d6570736575;
  std::uint64_t v1 = key.k1 ^ 0x646f72616e646f6d;
  std::uint64_t v2 = key.k0 ^ 0x6c7967656e657261;
  std::uint64_t v3 = key.k1 ^ 0x7465646279746573;
  auto round = [&] {
    v0 += v1;
    v1 = rotl(v1, 13) ^ v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16) ^ v2;
    v0 += v3;
    v3 = rotl(v3, 21) ^ v0;
    v2 += v1;
    v1 = rotl(v1, 17) ^ v2;
    v2 = rotl(v2, 32);
  };
  const std::size_t whole = text.size() & ~std::size_t{7};
  for (std::size_t at = 0; at < whole; at += 8) {
    std::uint64_t m;
    std::memcpy(&m, text.data() + at, 8);
    m = lowerWord(m, lower);
    v3 ^= m;
    round();
    v0 ^= m;
  }
  const std::uint64_t last = (std::uint64_t{text.size()} << 56) |
                             lowerTail(text.data() + whole, text.size() - whole, lower);
  v3 ^= last;
  round();
  v0 ^= last;
  v2 ^= 0xff;
  round();
  round();
  round();
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace

std::uint64_t probeHashOfKey(std::string_view key) noexcept {
  return sipHashLower(key);
}

std::uint32_t keyHash(std::string_view key) noexcept {
  static_assert(std::endian::native == std::endian::little, "slicing by eight reads words");
  const std::array<unsigned char, 256>& lower = lowerTable();
  std::uint32_t c = 0xFFFFFFFFu;
  const char* p = key.data();
  std::size_t n = key.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    w = lowerWord(w, lower);
    const auto one = static_cast<std::uint32_t>(w) ^ c;
    const auto two = static_cast<std::uint32_t>(w >> 32);
    c = kCrc[7][one & 0xFF] ^ kCrc[6][(one >> 8) & 0xFF] ^ kCrc[5][(one >> 16) & 0xFF] ^
        kCrc[4][one >> 24] ^ kCrc[3][two & 0xFF] ^ kCrc[2][(two >> 8) & 0xFF] ^
        kCrc[1][(two >> 16) & 0xFF] ^ kCrc[0][two >> 24];
  }
  if (n >= 4) {  // four of the last bytes in one step too: keys are short, their ends a good part
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    const auto one = static_cast<std::uint32_t>(lowerWord(w, lower)) ^ c;
    c = kCrc[3][one & 0xFF] ^ kCrc[2][(one >> 8) & 0xFF] ^ kCrc[1][(one >> 16) & 0xFF] ^
        kCrc[0][one >> 24];
    p += 4;
    n -= 4;
  }
  for (; n > 0; ++p, --n) {
    c = kCrc[0][(c ^ lower[static_cast<unsigned char>(*p)]) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

bool sameKey(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  const std::array<unsigned char, 256>& lower = lowerTable();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] &&
        lower[static_cast<unsigned char>(a[i])] != lower[static_cast<unsigned char>(b[i])]) {
      return false;
    }
  }
  return true;
}

}  // namespace jsonkit
