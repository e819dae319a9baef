#include "key_hash.h"

#include <array>

#include "core/text.h"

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

}  // namespace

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
