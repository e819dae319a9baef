// JSON string literals: writing a byte string as one and decoding one back to the bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core_internal/text_buffer.h"

namespace jsonkit::literal {

// Whether none of the eight bytes of w needs an escape: none is below 0x20, from 0x80 on, a
// quotation mark or a reverse solidus. Exact: a borrow of the subtractions only starts at such a
// byte.
inline bool plainWord(std::uint64_t w) noexcept {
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
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
  }
  return i;
}

// Appends the literal of text whose first byte to escape is at i (see appendQuoted).
void appendQuotedFrom(core::TextBuffer& out, std::string_view text, std::size_t i);

// Appends the JSON string literal of text, quotation marks included. The quotation mark, the
// reverse solidus and bytes below 32 are escaped as RFC 8259 asks; bytes above 127 become \u
// escapes of their Windows-1252 characters. A text without a byte to escape is copied inline, as
// it stands.
inline void appendQuoted(core::TextBuffer& out, std::string_view text) {
  const std::size_t n = text.size();
  const std::size_t i = plainPrefix(text);
  if (i < n) return appendQuotedFrom(out, text, i);
  char* p = out.room(n + 2);
  p[0] = '"';
  core::TextBuffer::copy(p + 1, text.data(), n);
  p[n + 1] = '"';
  out.commit(n + 2);
}

// The bytes a string literal stands for. The enclosing quotation marks are dropped when present.
// Escapes that are not valid JSON are kept as they stand.
std::string decode(std::string_view literal);
// The same as a string value.
core::Value decodedValue(std::string_view literal);
// The string value of a literal's body (without its quotation marks) that holds an escape.
core::Value escapedValue(std::string_view body);

// The same, in one pass, for a body the token scanner would match as the whole of its literal:
// nothing when it would not (an escape that is none, a quotation mark, a control byte but TAB).
std::optional<core::Value> scannedEscapedValue(std::string_view body);

// Decodes the body of a literal (without its quotation marks) into out, which has room for
// body.size () bytes (decoding never lengthens a text); returns the decoded length.
std::size_t decodeBody(std::string_view body, char* out) noexcept;

}  // namespace jsonkit::literal
