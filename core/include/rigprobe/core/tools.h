// Helpers of the runtime's tools library and process information: tokens, time-of-day text,
// UUIDs, environment variables and the program's own name.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <rigprobe/core/value.h>

namespace core {

// Token rules:
// - cDelim is one delimiter as a whole, not a set of characters, so CR LF separates lines and
//   ", " separates list items. An empty cDelim never matches: the text is one token. NIL means
//   a single blank.
// - nSkip is the largest number of adjacent delimiters read as one separator. 0 (and NIL) reads
//   any run as one, so no token is ever empty; 1 lets every delimiter end a token, so adjacent
//   delimiters give empty tokens ("a;;b" has "a", "", "b").
// - A delimiter ends the token before it: one at the start gives an empty first token (nSkip
//   other than 0), one at the very end opens no further token ("a;b;" has "a" and "b", as the
//   last line break of a text opens no empty line). The empty text has no token.
// tokenize raises std::bad_alloc only; NUMTOKEN and TOKEN raise an ErrorObject
// (GenCode::Argument) for a cText that is no string, a cDelim that is neither NIL nor a string,
// or an nSkip or nToken that is neither NIL nor a numeric.
CORE_API std::vector<std::string_view> tokenize(std::string_view text, std::string_view delim,
                                                std::size_t skip);

// Number of tokens of cText; raises as the token rules say.
CORE_API Value NUMTOKEN(const Value& cText, const Value& cDelim = Value(),
                        const Value& nSkip = Value());
// Token nToken (1-based, NIL for the first) of cText; "" when there is no such token. Raises as
// the token rules say.
CORE_API Value TOKEN(const Value& cText, const Value& cDelim = Value(),
                     const Value& nToken = Value(), const Value& nSkip = Value());

// The time of day nSeconds after midnight as "HH:MM:SS"; fractions of a second are cut, and
// whole days are dropped (86400 is 00:00:00 again, -1 is 23:59:59), from any finite count,
// however large. A value that is no numeric raises an ErrorObject (GenCode::Argument), an
// infinite or NaN count GenCode::Overflow, as converting it to a whole number does.
CORE_API Value SECTOTIME(const Value& nSeconds);

// A new random (version 4) UUID as its 16 bytes; raises std::bad_alloc only.
CORE_API Value UUIDCREATE();
// The text form of a 16-byte UUID: 36 lower-case characters in the groups 8-4-4-4-12.
// Anything but a 16-byte string raises an ErrorObject (GenCode::Argument).
CORE_API Value UUIDTOCHAR(const Value& cUuid);

// The value of environment variable cName, "" when it is not set. A cName that is no string
// raises an ErrorObject (GenCode::Argument).
CORE_API Value GETENV(const Value& cName);
// The running program: its full path and file name when lFull is true, else its file name.
// lFull must be NIL or a logical, else it raises an ErrorObject (GenCode::Argument).
CORE_API Value APPNAME(const Value& lFull = Value());

}  // namespace core
