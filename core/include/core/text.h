// Text operations. Strings are bytes in Windows-1252; positions and lengths count bytes.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

namespace core {

CORE_API Value SUBSTR(const Value& c, const Value& n, const Value& nLen = Value());
CORE_API Value LEFT(const Value& c, const Value& n);
CORE_API Value RIGHT(const Value& c, const Value& n);
CORE_API Value AT(const Value& cSub, const Value& c, const Value& nStart = Value());
CORE_API Value RAT(const Value& cSub, const Value& c);
CORE_API Value STRTRAN(const Value& c, const Value& cSearch, const Value& cReplace = Value(),
                       const Value& nStart = Value(), const Value& nCount = Value());
CORE_API Value ALLTRIM(const Value& c);
CORE_API Value LTRIM(const Value& c);
CORE_API Value TRIM(const Value& c);
CORE_API Value RTRIM(const Value& c);
CORE_API Value UPPER(const Value& c);  // A-Z plus the Windows-1252 letters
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
