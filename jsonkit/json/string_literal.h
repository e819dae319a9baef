// JSON string literals: writing a byte string as one and decoding one back to the bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// A bit for each of the sixteen bytes of w that needs an escape, the first byte's lowest: the
// quotation mark, the reverse solidus, bytes below 0x20 (those the unsigned minimum with 0x1F
// leaves as they are) and bytes from 0x80 on (whose own top bit counts).
[[gnu::always_inline]] inline unsigned escapeMask(__m128i w) noexcept {
  const __m128i special = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(w, _mm_set1_epi8('"')), _mm_cmpeq_epi8(w, _mm_set1_epi8('\\'))),
      _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(w, _mm_set1_epi8(0x1F)), w), w));
  return static_cast<unsigned>(_mm_movemask_epi8(special));
}

// A short text, one that lies within its value's own sixteen bytes, taken as those bytes at once:
// testing it for bytes to escape and copying it then take no branch on its length. The keys and
// values of most objects are such texts of a few bytes each, whose lengths vary from one to the
// next too much for a branch on the length to be foreseen.
struct InlineText {
  __m128i bytes;    // the value's sixteen bytes
  unsigned offset;  // where the text starts among them: at most kMostInlineOffset
  unsigned size;
};
inline constexpr unsigned kMostInlineOffset = 2;

// Whether v is a string whose text lies within v, from kMostInlineOffset on at the latest, and has
// no byte to escape; t is that text then.
[[gnu::always_inline]] inline bool plainInlineText(const core::Value& v, InlineText& t) noexcept {
  static_assert(sizeof(core::Value) == sizeof(__m128i));
  if (!v.isString()) return false;
  const std::string_view text = v.str();
  // A text kept elsewhere (or none, the empty one) lies before v or far past its start.
  const std::uintptr_t offset =
      reinterpret_cast<std::uintptr_t>(text.data()) - reinterpret_cast<std::uintptr_t>(&v);
  if (offset > kMostInlineOffset || text.size() > sizeof(core::Value) - offset) return false;
  const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v));
  if ((escapeMask(w) >> offset) & ((1u << text.size()) - 1)) return false;
  t = InlineText{w, static_cast<unsigned>(offset), static_cast<unsigned>(text.size())};
  return true;
}

// Writes lead and the literal of t at `at`, and returns their end. Stores bytes from `at` up to
// at + 2 + 16, past the end: the room asked for has to hold them.
[[gnu::always_inline]] inline char* putInline(char* at, char lead, const InlineText& t) noexcept {
  // The value's bytes first, so that the text lands after the lead and the quotation mark, whose
  // places the bytes before the text cover.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 - t.offset), t.bytes);
  at[0] = lead;
  at[1] = '"';
  at[2 + t.size] = '"';
  return at + 3 + t.size;
}
inline constexpr std::size_t kInlineRoom = 2 + 16;
#endif

// Appends lead and then the literal of text, as appendQuoted writes it. A text of sixteen bytes
// or more is tested and copied sixteen bytes at a time, the last sixteen overlapping those before.
inline void appendQuotedAfter(core::TextBuffer& out, char lead, std::string_view text) {
#if defined(__SSE2__)
  const std::size_t n = text.size();
  if (n >= 16) {
    char* const p = out.room(n + 3);
    p[0] = lead;
    p[1] = '"';
    char* const to = p + 2;
    const char* const from = text.data();
    std::size_t i = 0;
    unsigned mask = 0;
    for (;;) {
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), w);
      mask = escapeMask(w);
      if (mask != 0 || i + 16 == n) break;
      i = i + 32 <= n ? i + 16 : n - 16;
    }
    if (mask == 0) {
      to[n] = '"';
      out.commit(n + 3);
      return;
    }
    out.commit(1);  // the lead; the rest from the first byte to escape on
    appendQuotedFrom(out, text, i + static_cast<std::size_t>(std::countr_zero(mask)));
    return;
  }
#endif
  out.put(lead);
  appendQuoted(out, text);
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
