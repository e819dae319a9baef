// Conversions between values and text.
#pragma once

#include <rigprobe/core/value.h>

namespace core {

// Text form of any value. Integral numerics as plain digits, floating numerics with a decimal
// point (shortest text that reads back to the same double), strings as themselves, dates as
// DTOS digits (8 blanks for the empty date), logicals as .T./.F., NIL as NIL, compiled blocks
// as their source text. CHAR2VAR reads each of these forms back. Raises std::bad_alloc only.
CORE_API Value VAR2CHAR(const Value& x);
// The value of kind cType ("C", "N", "D", "L", "U", "B") that text c describes. Arguments that
// are no strings, an unknown type and a text that is no value of the type raise an ErrorObject
// (GenCode::Conversion); a text that is no valid block GenCode::Compiler.
CORE_API Value CHAR2VAR(const Value& c, const Value& cType);

// Numeric functions: STR and STRZERO format n in nLen bytes with nDec decimals (STRZERO padded
// with zeros), VAL reads the number at the start of c (0 when none), INT truncates toward zero,
// ABS, MAX and MIN as named (MAX and MIN also of two dates). A value of the wrong kind raises an
// ErrorObject (GenCode::Argument); an nLen beyond 2^30 bytes raises GenCode::Overflow.
CORE_API Value STR(const Value& n, const Value& nLen = Value(), const Value& nDec = Value());
CORE_API Value STRZERO(const Value& n, const Value& nLen, const Value& nDec = Value());
CORE_API Value VAL(const Value& c);
CORE_API Value INT(const Value& n);
CORE_API Value ROUND(const Value& n, const Value& nDec);  // halves away from zero
CORE_API Value ABS(const Value& n);
CORE_API Value MAX(const Value& a, const Value& b);
CORE_API Value MIN(const Value& a, const Value& b);
// Text form of x shaped by a picture: function part "@..." (!, B, Z, (, C, X, R) and template
// characters 9 # . , ! A X N L Y. An x that is no string, numeric, date or logical, or a
// cPicture that is neither NIL nor a string, raises an ErrorObject (GenCode::Argument).
CORE_API Value TRANSFORM(const Value& x, const Value& cPicture);

}  // namespace core
