// The value of one token (JSON_TOKEN_VALUE) and its token code.
#pragma once

#include <string_view>

#include <rigprobe/core/value.h>

namespace jsonkit::tokens {

// Token codes, as JSON_TOKEN_VALUE reports them. Their numbers are those callers see; what a
// code means is asked of opensContainer, not of how its number compares.
enum Code : int {
  OpenObject = 1,
  OpenArray = 2,
  String = 4,
  Number = 5,
  Logical = 6,
  Null = 8,
  CloseObject = 17,
  CloseArray = 18,
};

// Whether a token of the code opens a container: a brace or a square bracket (the codes below
// 3); every other token is a value or a closer.
constexpr bool opensContainer(Code code) noexcept {
  return code == OpenObject || code == OpenArray;
}

// The code of a token: by its first byte, then the exact lower-case words; anything else is
// handed to the number conversion (also TRUE or Null in other letter case).
Code classify(std::string_view token) noexcept;

// The value of a token of the given code: a new JSON_Container for an opening brace, a new
// array for an opening square bracket, NIL for closers and null.
core::Value valueOf(std::string_view token, Code code);

// The numeric of a number text: integral when it has neither fraction nor exponent and fits in
// 64 bits, floating otherwise; 0 for a text that is no number (a word in other letter case).
core::Value parseNumber(std::string_view token);

}  // namespace jsonkit::tokens
