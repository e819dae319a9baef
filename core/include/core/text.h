// Text operations. Strings are bytes in Windows-1252; positions and lengths count bytes.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

namespace core {

// The runtime's string functions; positions and lengths count bytes (1-based). A value of the
// wrong kind raises an ErrorObject (GenCode::Argument).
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
// ALLTRIM, LTRIM, TRIM and RTRIM remove blanks on both sides, the left, the right and the right.
CORE_API Value ALLTRIM(const Value& c);
CORE_API Value LTRIM(const Value& c);
CORE_API Value TRIM(const Value& c);
CORE_API Value RTRIM(const Value& c);
CORE_API Value UPPER(const Value& c);  // A-Z plus the Windows-1252 letters
// LOWER: a-z plus the Windows-1252 letters; SPACE and REPLICATE make n blanks and n copies of c;
// CHR and ASC convert between a byte and its code; PADR, PADL and PADC pad x (in its VAR2CHAR
// form) to n bytes on the right, the left or both sides with cFill (a blank when NIL).
CORE_API Value LOWER(const Value& c);
CORE_API Value SPACE(const Value& n);
CORE_API Value REPLICATE(const Value& c, const Value& n);
CORE_API Value CHR(const Value& n);
CORE_API Value ASC(const Value& c);
CORE_API Value PADR(const Value& x, const Value& n, const Value& cFill = Value());
CORE_API Value PADL(const Value& x, const Value& n, const Value& cFill = Value());
CORE_API Value PADC(const Value& x, const Value& n, const Value& cFill = Value());
// The substring test (x $ c): true when x occurs in c.
CORE_API bool CONTAINS(const Value& x, const Value& c);

// Byte-level helpers shared by the libraries.
CORE_API unsigned char upperByte(unsigned char b) noexcept;
CORE_API unsigned char lowerByte(unsigned char b) noexcept;

// Windows-1252 text as UTF-8, for terminals and for window names.
CORE_API std::string ansiToUtf8(std::string_view text);

}  // namespace core
