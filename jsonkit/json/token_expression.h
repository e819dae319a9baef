// The token expression that cuts JSON text into tokens: the words false, true and null in any
// letter case, the four brackets, numbers and string literals. Everything between two matches
// (blanks, commas, colons, anything unrecognised) is not a token.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace jsonkit::tokens {

// The expression's source text, used with the flags "gim".
extern const std::string_view kPattern;

struct Span {
  std::size_t offset;
  std::size_t length;
};

// The matches one after the other, scanning from the start, without overlap: exactly those of
// the expression, which runs for every token but the single brackets.
class Cursor {
 public:
  explicit Cursor(std::string_view text);
  // The next token; false at the end of the text or when the matcher failed.
  bool next(Span& token);
  // Raises the matcher's failure as an ErrorObject, if there was one.
  void raiseFailure() const;

 private:
  struct Matcher;  // the calling thread's match state
  static Matcher& threadMatcher();

  std::string_view text_;
  Matcher& matcher_;
  std::size_t start_ = 0;
  int failure_ = 0;
};

// All matches in text order (JSON_TOKENIZE_STRING). A failure of the matcher raises.
std::vector<Span> tokenize(std::string_view text);

inline std::string_view textOf(std::string_view text, const Span& s) {
  return text.substr(s.offset, s.length);
}

}  // namespace jsonkit::tokens
