// The Windows-1252 code page. Its upper half differs from Latin-1 only in 0x80 to 0x9F.
#include "core_internal/codepage.h"

#include <array>
#include <string>

#include <rigprobe/core/text.h>

namespace core {

namespace codepage {

namespace {

constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// The reverse of kHighControls, made from it: by a hash of the character, the byte whose
// character it is (0: none), in a table four times the size so that a character the code page
// lacks mostly meets a free slot at once.
struct Reverse {
  std::uint16_t character;
  unsigned char byte;
};
constexpr std::size_t kReverseSize = 128;

constexpr std::size_t reverseSlot(std::uint32_t c) noexcept {
  return static_cast<std::uint32_t>(c * 0xC2B2AE35u) >> 25;  // the top 7 bits: 128 slots
}

constexpr std::array<Reverse, kReverseSize> makeReverse() {
  std::array<Reverse, kReverseSize> t{};
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    std::size_t s = reverseSlot(kHighControls[i]);
    while (t[s].byte != 0) s = (s + 1) & (kReverseSize - 1);
    t[s] = {kHighControls[i], static_cast<unsigned char>(0x80 + i)};
  }
  return t;
}
constexpr std::array<Reverse, kReverseSize> kReverse = makeReverse();

}  // namespace

std::uint16_t toUnicode(unsigned char byte) noexcept {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

std::optional<unsigned char> fromUnicode(std::uint32_t codePoint) noexcept {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<unsigned char>(codePoint);
  }
  for (std::size_t s = reverseSlot(codePoint); kReverse[s].byte != 0;
       s = (s + 1) & (kReverseSize - 1)) {
    if (kReverse[s].character == codePoint) return kReverse[s].byte;
  }
  return std::nullopt;
}

}  // namespace codepage

namespace {

// Every character of the code page lies below 0x10000: one to three bytes.
void appendUtf8(std::string& out, std::uint16_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string ansiToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) appendUtf8(out, codepage::toUnicode(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace core
