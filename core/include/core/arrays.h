// The runtime's array functions. Positions are 1-based; optional arguments left out are NIL.
// A value of the wrong kind or a position outside the array raises an ErrorObject.
#pragma once

#include "core/value.h"

namespace core {

// A new array of n NIL elements; a value that is no numeric raises.
CORE_API Value ARRAY(const Value& n);
// Appends x, or inserts it at nPos (1 .. LEN + 1). Returns x.
CORE_API Value AADD(const Value& a, const Value& x, const Value& nPos = Value());
// Removes element n and shifts the rest forward; the length stays, the last element becomes NIL.
CORE_API Value ADEL(const Value& a, const Value& n);
// Shifts n .. end back by one, dropping the last element; element n becomes x.
CORE_API Value AINS(const Value& a, const Value& n, const Value& x = Value());
// Removes nCount elements (1 when NIL) from n on and shortens the array. Returns the array.
CORE_API Value AREMOVE(const Value& a, const Value& n, const Value& nCount = Value());
CORE_API Value ASIZE(const Value& a, const Value& n);
CORE_API Value ATAIL(const Value& a);
CORE_API Value AFILL(const Value& a, const Value& x, const Value& nStart = Value(),
                     const Value& nCount = Value());
// Recursive copy: nested arrays are new, objects and blocks are shared.
CORE_API Value ACLONE(const Value& a);
// Position of the first match, 0 if none. A block x is evaluated with each element; otherwise
// elements are compared by plain equality. The range is clamped to the array.
CORE_API Value ASCAN(const Value& a, const Value& x, const Value& nStart = Value(),
                     const Value& nCount = Value());
// Evaluates b with (element, position) for each element of the range; with lAssign true the
// block's result is stored into the element. b must be a block and lAssign NIL or a logical,
// else it raises. Returns the array.
CORE_API Value AEVAL(const Value& a, const Value& b, const Value& nStart = Value(),
                     const Value& nCount = Value(), const Value& lAssign = Value());
// Sorts in place, ascending by order comparison, or by a block (x, y) that answers true when x
// is to stand before y; b must be NIL or a block, else it raises. Stable. Returns the array.
CORE_API Value ASORT(const Value& a, const Value& nStart = Value(), const Value& nCount = Value(),
                     const Value& b = Value());

}  // namespace core
