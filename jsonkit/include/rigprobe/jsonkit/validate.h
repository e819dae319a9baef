// Strict validation of JSON text against RFC 8259, apart from the lenient reader of json.h.
//
//   jsonkit::JsonValidation v = jsonkit::JSON_VALIDATE(text);
//   if (!v.valid) std::fprintf(stderr, "%zu:%zu: %s\n", v.line, v.column, v.reason);
//
// The text is one JSON value of any kind (a number, string or literal at the top level
// included) with optional whitespace (blank, TAB, LF, CR) around it, encoded in UTF-8:
// - every byte sequence inside a string is well-formed UTF-8 (no overlong forms, no encoded
//   surrogates, nothing above U+10FFFF); a byte above 127 outside a string is a fault;
// - a \u escape may name a lone surrogate (\uD800 without its low half): the grammar of RFC
//   8259 allows it, only its meaning is left open;
// - repeated keys in an object are allowed (RFC 8259 says they should not occur, not that they
//   must not);
// - a byte order mark at the start is a fault: it is no JSON whitespace;
// - numbers have no size limit (their digits are checked, not their value).
// Checking takes time linear in the text and no memory beyond a fixed amount on the stack.
#pragma once

#include <cstddef>
#include <string_view>

#include <rigprobe/jsonkit/api.h>
#include <rigprobe/jsonkit/json.h>

namespace jsonkit {

// Nesting of arrays and objects beyond which JSON_VALIDATE reports a fault; the same as the
// writer's, so that the value of a text that passes can be written again.
inline constexpr int kMaxValidateDepth = kMaxWriteDepth;

// The verdict on a text and, when it is not valid JSON, where its first fault is.
struct JsonValidation {
  bool valid = true;        // true when the whole text is one valid JSON value
  std::size_t offset = 0;   // 0-based byte offset of the first fault (the text's length at its end)
  std::size_t line = 0;     // line of the fault, from 1 (LF, CR LF and a lone CR end a line)
  std::size_t column = 0;   // byte of the fault within its line, from 1
  const char* reason = "";  // a short English description of the fault, "" when valid
};

// Checks that text is one valid JSON value (see above) and finds its first fault: the first
// byte at which no continuation can make the text valid, or the end of the text when it stops
// early; a malformed UTF-8 sequence is reported at its first byte. The reason is a static text.
// Raises nothing.
JSONKIT_API JsonValidation JSON_VALIDATE(std::string_view text) noexcept;

}  // namespace jsonkit
