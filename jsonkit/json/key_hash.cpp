#include "key_hash.h"

#include <array>
#include <cstring>
#include <random>
#include <type_traits>

#include <rigprobe/core/text.h>

namespace jsonkit {

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr std::array<std::uint32_t, 256> kCrc = makeCrcTable();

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

// Bytes as they stand.
struct Unchanged {
  unsigned char operator()(unsigned char b) const noexcept { return b; }
};

// SipHash-1-3 of text, each byte passed through map first.
template <class Map>
std::uint64_t sipHash(std::string_view text, Map map) noexcept {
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
  auto word = [&](std::size_t at, std::size_t n) {
    std::uint64_t m = 0;
    if constexpr (std::is_same_v<Map, Unchanged>) {
      std::memcpy(&m, text.data() + at,
                  n);  // in the machine's byte order: only this process compares
      return m;
    }
    for (std::size_t i = 0; i < n; ++i) {
      m |= std::uint64_t{map(static_cast<unsigned char>(text[at + i]))} << (8 * i);
    }
    return m;
  };
  const std::size_t whole = text.size() & ~std::size_t{7};
  for (std::size_t at = 0; at < whole; at += 8) {
    const std::uint64_t m = word(at, 8);
    v3 ^= m;
    round();
    v0 ^= m;
  }
  const std::uint64_t last = (std::uint64_t{text.size()} << 56) | word(whole, text.size() - whole);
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
  const std::array<unsigned char, 256>& lower = lowerTable();
  return sipHash(key, [&](unsigned char b) { return lower[b]; });
}

std::uint64_t probeHash(std::string_view text) noexcept {
  return sipHash(text, Unchanged{});
}

std::uint32_t keyHash(std::string_view key) noexcept {
  const std::array<unsigned char, 256>& lower = lowerTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : key) {
    c = kCrc[(c ^ lower[static_cast<unsigned char>(ch)]) & 0xFF] ^ (c >> 8);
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
