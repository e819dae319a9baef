// The token expression that cuts JSON text into tokens: the words false, true and null in any
// letter case, the four brackets, numbers and string literals. Everything between two matches
// (blanks, commas, colons, anything unrecognised) is not a token.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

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

// The end of the string literal that the quotation mark at begins (just past its closing
// quotation mark), as the scanner matches it there; 0 when it does not close. escaped tells
// whether the literal holds a reverse solidus: without one its body is its value as it stands.
std::size_t literalEnd(std::string_view text, std::size_t at, bool& escaped) noexcept;

// All matches in text order (JSON_TOKENIZE_STRING).
std::vector<Span> tokenize(std::string_view text);

inline std::string_view textOf(std::string_view text, const Span& s) {
  return text.substr(s.offset, s.length);
}

}  // namespace jsonkit::tokens
