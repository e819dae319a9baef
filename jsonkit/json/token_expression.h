// The token expression that cuts JSON text into tokens: the words false, true and null in any
// letter case, the four brackets, numbers and string literals. Everything between two matches
// (blanks, commas, colons, anything unrecognised) is not a token.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jsonkit::tokens {

// The expression's source text, used with the flags "gim". The scanner below gives exactly its
// matches; the expression itself serves to check that.
extern const std::string_view kPattern;

struct Span {
  std::size_t offset;
  std::size_t length;
};

// The matches one after the other, scanning from the start, without overlap: exactly those that
// a backtracking matcher finds with the expression, in time linear in the text on every text.
class Cursor {
 public:
  explicit Cursor(std::string_view text) noexcept : text_(text) {}
  // The next token; false at the end of the text.
  bool next(Span& token) noexcept;

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  // A string literal tried from a quotation mark before this offset cannot close: the failed
  // attempt that set it ran over that quotation mark as an escaped one.
  std::size_t unclosedUntil_ = 0;
};

// Passes plain bytes of a string literal from i on, sixteen at a time (eight where SSE2 is
// missing) while none is a quotation mark, a reverse solidus or a control byte; returns where the
// run ends. A TAB stops the run too: the scanner takes it as plain.
[[gnu::always_inline]] inline std::size_t plainRun(std::string_view text, std::size_t i) noexcept {
  const std::size_t n = text.size();
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i slash = _mm_set1_epi8('\\');
  const __m128i control = _mm_set1_epi8(0x1F);
  for (; i + 16 <= n; i += 16) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(w, quote), _mm_cmpeq_epi8(w, slash)),
                     _mm_cmpeq_epi8(_mm_min_epu8(w, control), w));  // unsigned w <= 0x1F
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special))) {
      return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
#endif
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    const std::uint64_t quote = w ^ (kOnes * '"');
    const std::uint64_t slash = w ^ (kOnes * '\\');
    // A byte below 0x20, or one equal to the quotation mark or the solidus, sets its high bit.
    // Bytes after the first such byte may set theirs through a borrow, the first one never: it
    // is where the run ends.
    const std::uint64_t special =
        (((w - kOnes * 0x20) & ~w) | ((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash)) &
        kHighs;
    if (special) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(special)
                                                                 : std::countl_zero(special);
      return i + static_cast<std::size_t>(bit / 8);
    }
  }
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == '"' || c == '\\') break;
  }
  return i;
}

// The end of the string literal that the quotation mark at begins (just past its closing
// quotation mark), as the scanner matches it there; 0 when it does not close. escaped tells
// whether the literal holds a reverse solidus: without one its body is its value as it stands.
std::size_t literalEndFrom(std::string_view text, std::size_t at, bool& escaped) noexcept;
// The same, inline where the literal is one plain run.
[[gnu::always_inline]] inline std::size_t literalEnd(std::string_view text, std::size_t at,
                                                     bool& escaped) noexcept {
  const std::size_t i = plainRun(text, at + 1);
  if (i < text.size() && text[i] == '"') {
    escaped = false;
    return i + 1;
  }
  return literalEndFrom(text, at, escaped);
}

// All matches in text order (JSON_TOKENIZE_STRING).
std::vector<Span> tokenize(std::string_view text);

inline std::string_view textOf(std::string_view text, const Span& s) {
  return text.substr(s.offset, s.length);
}

}  // namespace jsonkit::tokens
