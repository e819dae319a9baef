// The Windows-1252 code page. Its upper half differs from Latin-1 only in 0x80 to 0x9F.
#include "core_internal/codepage.h"

#include <array>
#include <optional>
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

// Decodes as the WHATWG encoding standard does, so that every maximal invalid subpart (the
// longest start of a well-formed sequence, or one byte) counts as one character.
std::string utf8ToAnsi(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  const auto put = [&](std::uint32_t codePoint) {
    const std::optional<unsigned char> byte = codepage::fromUnicode(codePoint);
    out += byte ? static_cast<char>(*byte) : replacement;
  };
  std::uint32_t codePoint = 0;
  int needed = 0;
  int seen = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (needed == 0) {
      if (b < 0x80) {
        out += static_cast<char>(b);
      } else if (b >= 0xC2 && b <= 0xDF) {
        needed = 1;
        codePoint = b & 0x1Fu;
      } else if (b >= 0xE0 && b <= 0xEF) {
        if (b == 0xE0) lower = 0xA0;  // no overlong form
        if (b == 0xED) upper = 0x9F;  // no surrogate
        needed = 2;
        codePoint = b & 0x0Fu;
      } else if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) lower = 0x90;  // no overlong form
        if (b == 0xF4) upper = 0x8F;  // nothing beyond U+10FFFF
        needed = 3;
        codePoint = b & 0x07u;
      } else {
        out += replacement;
      }
      continue;
    }
    if (b < lower || b > upper) {
      // The sequence ends short: one replacement for it, and the byte starts afresh.
      out += replacement;
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      --i;
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    codePoint = (codePoint << 6) | (b & 0x3Fu);
    if (++seen == needed) {
      put(codePoint);
      needed = seen = 0;
    }
  }
  if (needed != 0) out += replacement;  // cut short by the end of the text
  return out;
}

}  // namespace core
