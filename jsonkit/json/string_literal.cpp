// Escaping and unescaping of JSON string bodies over Windows-1252 bytes.
#include "string_literal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core_internal/codepage.h"
#include <rigprobe/jsonkit/json.h>

namespace jsonkit::literal {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// For each byte: 0 when it is written as it is, otherwise the character after the reverse
// solidus ('u' for a \u escape).
constexpr std::array<char, 256> makeEscapeTable() {
  std::array<char, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = (b < 0x20 || b >= 0x80) ? 'u' : 0;
  t['"'] = '"';
  t['\\'] = '\\';
  t['\b'] = 'b';
  t['\f'] = 'f';
  t['\n'] = 'n';
  t['\r'] = 'r';
  t['\t'] = 't';
  return t;
}
constexpr std::array<char, 256> kEscape = makeEscapeTable();

int hexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hexadecimal digits at text[pos], or nothing.
std::optional<std::uint32_t> hex4(std::string_view text, std::size_t pos) noexcept {
  if (pos + 4 > text.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t i = pos; i < pos + 4; ++i) {
    const int d = hexDigit(text[i]);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return v;
}

char simpleEscape(char c) noexcept {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '/':
      return '/';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return 0;
  }
}

// Decodes the \u escape at body[pos] (pointing at the reverse solidus) into *out and returns the
// length consumed, or 0 when it is not a valid escape. A surrogate pair is one character.
std::size_t decodeUnicodeEscape(std::string_view body, std::size_t pos, char* out) noexcept {
  const auto cp = hex4(body, pos + 2);
  if (!cp) return 0;
  std::size_t used = 6;
  if (*cp >= 0xD800 && *cp < 0xDC00 && body.substr(pos + 6, 2) == "\\u") {
    const auto low = hex4(body, pos + 8);
    if (low && *low >= 0xDC00 && *low < 0xE000) used = 12;
  }
  if (used == 12) {
    *out = kReplacementByte;
  } else if (*cp < 0x80 || (*cp >= 0xA0 && *cp <= 0xFF)) {
    *out = static_cast<char>(*cp);  // where the code page is Latin-1
  } else {
    const auto byte = core::codepage::fromUnicode(*cp);
    *out = byte ? static_cast<char>(*byte) : kReplacementByte;
  }
  return used;
}

}  // namespace

namespace {

// The written form of every byte: itself, a two-character escape or a \u escape. Filled once,
// so that writing a string costs a table look-up per byte.
struct EscapedByte {
  char text[6];
  std::uint8_t size;
};

std::array<EscapedByte, 256> makeEscapedBytes() {
  std::array<EscapedByte, 256> t{};
  for (int b = 0; b < 256; ++b) {
    EscapedByte& e = t[static_cast<std::size_t>(b)];
    const char esc = kEscape[static_cast<std::size_t>(b)];
    if (esc == 0) {
      e = {{static_cast<char>(b)}, 1};
    } else if (esc != 'u') {
      e = {{'\\', esc}, 2};
    } else {
      const std::uint16_t cp = core::codepage::toUnicode(static_cast<unsigned char>(b));
      e = {{'\\', 'u', kHex[cp >> 12], kHex[(cp >> 8) & 15], kHex[(cp >> 4) & 15], kHex[cp & 15]},
           6};
    }
  }
  return t;
}

const std::array<EscapedByte, 256>& escapedBytes() {
  static const std::array<EscapedByte, 256> table = makeEscapedBytes();
  return table;
}

}  // namespace

namespace {

// Whether none of the eight bytes of w needs an escape: none is below 0x20, from 0x80 on, a
// quotation mark or a reverse solidus. Exact: a borrow of the subtractions only starts at such a
// byte.
bool plainWord(std::uint64_t w) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const std::uint64_t quote = w ^ (kOnes * '"');
  const std::uint64_t slash = w ^ (kOnes * '\\');
  return !(((w - kOnes * 0x20) | (quote - kOnes) | (slash - kOnes) | w) & kHighs);
}

// The length of the run of bytes at the start of text that stand as they are, eight at a time.
// The few bytes after the last whole eight are tested in one more word: the eight (or four and
// four) that end the text, overlapping bytes already found plain.
[[gnu::always_inline]] inline std::size_t plainPrefix(std::string_view text) noexcept {
  const std::size_t n = text.size();
  const char* p = text.data();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (!plainWord(w)) break;
  }
  if (i < n && i + 8 > n) {
    std::uint64_t w = 0;
    if (n >= 8) {
      std::memcpy(&w, p + n - 8, 8);
    } else if (n >= 4) {
      std::uint32_t first, last;
      std::memcpy(&first, p, 4);
      std::memcpy(&last, p + n - 4, 4);
      w = first | std::uint64_t{last} << 32;
    }
    if (n >= 4 && plainWord(w)) return n;
  }
  while (i < n && kEscape[static_cast<unsigned char>(p[i])] == 0) ++i;
  return i;
}

}  // namespace

// A text without a byte to escape is copied as it stands. Otherwise the rest is written in one
// pass, block by block: room for the most a block can become (six bytes for each of its bytes),
// then each escape as six bytes into that room and each run of plain bytes after it copied whole.
// Blocks keep the room asked for beyond the text's need small, since the string keeps it.
void appendQuoted(core::TextBuffer& out, std::string_view text) {
  std::size_t i = plainPrefix(text);
  const std::size_t n = text.size();
  if (i == n) {
    char* p = out.room(n + 2);
    p[0] = '"';
    core::TextBuffer::copy(p + 1, text.data(), n);
    p[n + 1] = '"';
    out.commit(n + 2);
    return;
  }
  constexpr std::size_t kRoom = sizeof(EscapedByte::text);
  constexpr std::size_t kBlock = 4096;
  const std::array<EscapedByte, 256>& kEscapedBytes = escapedBytes();
  char* p = out.room(i + 1);
  p[0] = '"';
  core::TextBuffer::copy(p + 1, text.data(), i);
  out.commit(i + 1);
  while (i < n) {
    const std::size_t end = std::min(n, i + kBlock);
    char* const start = out.room(kRoom * (end - i));
    p = start;
    while (i < end) {
      const EscapedByte& e = kEscapedBytes[static_cast<unsigned char>(text[i])];
      if (e.size > 1) {  // escapes mostly follow each other (text in another script)
        std::memcpy(p, e.text, kRoom);
        p += e.size;
        ++i;
        continue;
      }
      const std::size_t run = plainPrefix(text.substr(i, end - i));
      core::TextBuffer::copy(p, text.data() + i, run);
      p += run;
      i += run;
    }
    out.commit(static_cast<std::size_t>(p - start));
  }
  out.put('"');
}

std::size_t decodeBody(std::string_view body, char* out) noexcept {
  const char* const start = out;
  std::size_t i = 0;
  const std::size_t n = body.size();
  while (i < n) {
    if (body[i] != '\\') {
      // A run of plain bytes up to the next escape; escapes that follow each other need no search.
      const void* found = std::memchr(body.data() + i, '\\', n - i);
      const std::size_t slash =
          found ? static_cast<std::size_t>(static_cast<const char*>(found) - body.data()) : n;
      std::memcpy(out, body.data() + i, slash - i);
      out += slash - i;
      i = slash;
      continue;
    }
    if (i + 1 < n) {
      if (const char c = simpleEscape(body[i + 1])) {
        *out++ = c;
        i += 2;
        continue;
      }
      if (body[i + 1] == 'u') {
        if (const std::size_t used = decodeUnicodeEscape(body, i, out)) {
          ++out;
          i += used;
          continue;
        }
      }
    }
    *out++ = '\\';  // not a valid escape: the reverse solidus stays a plain byte
    ++i;
  }
  return static_cast<std::size_t>(out - start);
}

std::string_view bodyOf(std::string_view literal) noexcept {
  if (!literal.empty() && literal.front() == '"') literal.remove_prefix(1);
  if (!literal.empty() && literal.back() == '"') literal.remove_suffix(1);
  return literal;
}

std::string decode(std::string_view literal) {
  const std::string_view body = bodyOf(literal);
  std::string out(body.size(), '\0');
  out.resize(decodeBody(body, out.data()));
  return out;
}

core::Value decodedValue(std::string_view literal) {
  const std::string_view body = bodyOf(literal);
  if (std::memchr(body.data(), '\\', body.size()) == nullptr) return core::Value(body);
  // Decoding never lengthens: short bodies are decoded on the stack and copied once into the
  // value; long ones into a string of their own, which a long value takes over.
  constexpr std::size_t kOnStack = 512;
  if (body.size() <= kOnStack) {
    char room[kOnStack];
    return core::Value(std::string_view(room, decodeBody(body, room)));
  }
  std::string out(body.size(), '\0');
  out.resize(decodeBody(body, out.data()));
  return core::Value(std::move(out));
}

}  // namespace jsonkit::literal
