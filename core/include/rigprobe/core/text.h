// Text operations. Strings are bytes in Windows-1252; positions and lengths count bytes.
#pragma once

#include <string>
#include <string_view>

#include <rigprobe/core/value.h>

namespace core {

// The runtime's string functions; positions and lengths count bytes (1-based). A value of the
// wrong kind raises an ErrorObject (GenCode::Argument); a text longer than 2^30 bytes asked of
// SPACE, REPLICATE or the PAD functions raises GenCode::Overflow.
//
// SUBSTR, LEFT and RIGHT cut the text; AT and RAT find the first and last position of cSub (0
// when none); STRTRAN replaces occurrences of cSearch.
CORE_API Value SUBSTR(const Value& c, const Value& n, const Value& nLen = Value());
CORE_API Value LEFT(const Value& c, const Value& n);
CORE_API Value RIGHT(const Value& c, const Value& n);
CORE_API Value AT(const Value& cSub, const Value& c, const Value& nStart = Value());
CORE_API Value RAT(const Value& cSub, const Value& c);
CORE_API Value STRTRAN(const Value& c, const Value& cSearch, const Value& cReplace = Value(),
                       const Value& nStart = Value(), const Value& nCount = Value());
// ALLTRIM, LTRIM, TRIM and RTRIM remove blanks on both sides, the left, the right and the
// right; UPPER maps to A-Z plus the Windows-1252 capitals. A c that is no string raises an
// ErrorObject (GenCode::Argument).
CORE_API Value ALLTRIM(const Value& c);
CORE_API Value LTRIM(const Value& c);
CORE_API Value TRIM(const Value& c);
CORE_API Value RTRIM(const Value& c);
CORE_API Value UPPER(const Value& c);
// LOWER: a-z plus the Windows-1252 letters; SPACE and REPLICATE make n blanks and n copies of c;
// CHR and ASC convert between a byte and its code; PADR, PADL and PADC pad x to n bytes on the
// right, the left or both sides with cFill (a blank when NIL). x is a string, a numeric (its STR
// text without leading blanks) or a date (its DTOC text); another kind raises an ErrorObject
// (GenCode::Argument), as do the other functions here for a value of the wrong kind.
CORE_API Value LOWER(const Value& c);
CORE_API Value SPACE(const Value& n);
CORE_API Value REPLICATE(const Value& c, const Value& n);
CORE_API Value CHR(const Value& n);
CORE_API Value ASC(const Value& c);
CORE_API Value PADR(const Value& x, const Value& n, const Value& cFill = Value());
CORE_API Value PADL(const Value& x, const Value& n, const Value& cFill = Value());
CORE_API Value PADC(const Value& x, const Value& n, const Value& cFill = Value());
// The substring test (x $ c): true when x occurs in c. A value that is no string raises an
// ErrorObject (GenCode::Argument).
CORE_API bool CONTAINS(const Value& x, const Value& c);

// Byte-level helpers shared by the libraries; they raise nothing.
CORE_API unsigned char upperByte(unsigned char b) noexcept;
CORE_API unsigned char lowerByte(unsigned char b) noexcept;

// Windows-1252 text as UTF-8, for terminals and for window names; raises std::bad_alloc only.
// Every byte has a character (the five bytes Windows-1252 leaves undefined stand for the C1
// controls of the same number), so utf8ToAnsi gives back exactly the text that went in.
CORE_API std::string ansiToUtf8(std::string_view text);
// UTF-8 text (from a terminal, a file, the system) as the family's Windows-1252 text: a
// character the code page has becomes its byte; one it lacks becomes `replacement`, by default
// '?' as Windows writes it: the C1 controls but the five above, and everything beyond U+00FF but
// the 27 characters Windows-1252 places in 0x80 to 0x9F (U+0100, CJK, emoji). Bytes that are no
// UTF-8 (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a value
// beyond U+10FFFF) become `replacement` too, one for each maximal invalid part as the WHATWG
// decoder counts them: the bytes E2 82 (a euro sign cut short) give one, the overlong C0 AF two.
// Raises std::bad_alloc only.
CORE_API std::string utf8ToAnsi(std::string_view text, char replacement = '?');

}  // namespace core
