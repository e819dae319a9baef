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

// All non-overlapping matches, scanning from the start, in text order (JSON_TOKENIZE_STRING).
// A failure of the matcher raises an ErrorObject.
std::vector<Span> tokenize(std::string_view text);

inline std::string_view textOf(std::string_view text, const Span& s) {
  return text.substr(s.offset, s.length);
}

}  // namespace jsonkit::tokens
