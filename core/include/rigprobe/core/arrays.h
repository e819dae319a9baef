// The runtime's array functions. Positions are 1-based; optional arguments left out are NIL.
// A value of the wrong kind raises an ErrorObject (GenCode::Argument), a position outside the
// array GenCode::Bound (a floating position beyond the 64-bit range GenCode::Overflow);
// functions that evaluate a block raise what the block raises.
#pragma once

#include <rigprobe/core/value.h>

namespace core {

// A new array of n NIL elements; a value that is no numeric raises an ErrorObject
// (GenCode::Argument), a size below 0 or above 2^32 GenCode::Bound.
CORE_API Value ARRAY(const Value& n);
// Appends x, or inserts it at nPos (1 .. LEN + 1). Returns x. Raises an ErrorObject:
// GenCode::Argument for an a that is no array or an nPos that is no numeric, GenCode::Bound for
// an nPos outside 1 .. LEN + 1.
CORE_API Value AADD(const Value& a, const Value& x, const Value& nPos = Value());
// Removes element n and shifts the rest forward; the length stays, the last element becomes NIL.
// Raises an ErrorObject: GenCode::Argument for a wrong kind, GenCode::Bound for an n outside
// 1 .. LEN.
CORE_API Value ADEL(const Value& a, const Value& n);
// Shifts n .. end back by one, dropping the last element; element n becomes x. Raises as ADEL.
CORE_API Value AINS(const Value& a, const Value& n, const Value& x = Value());
// Removes nCount elements (1 when NIL) from n on and shortens the array. Returns the array.
// Raises an ErrorObject: GenCode::Argument for a wrong kind, GenCode::Bound for an n outside
// 1 .. LEN or an nCount below 0 or beyond the end.
CORE_API Value AREMOVE(const Value& a, const Value& n, const Value& nCount = Value());
// Sets the length to n (new elements NIL), returning the array; raises an ErrorObject:
// GenCode::Argument for a wrong kind, GenCode::Bound for an n below 0 or above 2^32.
CORE_API Value ASIZE(const Value& a, const Value& n);
// The last element, NIL for an empty array; an a that is no array raises an ErrorObject
// (GenCode::Argument).
CORE_API Value ATAIL(const Value& a);
// Stores x into the elements of the range (clamped to the array), returning the array; raises
// an ErrorObject (GenCode::Argument) for an a that is no array or a bound that is no numeric.
CORE_API Value AFILL(const Value& a, const Value& x, const Value& nStart = Value(),
                     const Value& nCount = Value());
// Recursive copy: nested arrays are new, objects and blocks are shared; an array met twice is
// copied once. An a that is no array raises an ErrorObject (GenCode::Argument).
CORE_API Value ACLONE(const Value& a);
// Position of the first match, 0 if none. A block x is evaluated with each element; otherwise
// elements are compared by plain equality. The range is clamped to the array. Raises an
// ErrorObject (GenCode::Argument) for an a that is no array or a bound that is no numeric, and
// what the block raises.
CORE_API Value ASCAN(const Value& a, const Value& x, const Value& nStart = Value(),
                     const Value& nCount = Value());
// Evaluates b with (element, position) for each element of the range; with lAssign true the
// block's result is stored into the element. b must be a block and lAssign NIL or a logical,
// else it raises an ErrorObject (GenCode::Argument), as for a wrong kind of a or the bounds; and
// it raises what the block raises. Returns the array.
CORE_API Value AEVAL(const Value& a, const Value& b, const Value& nStart = Value(),
                     const Value& nCount = Value(), const Value& lAssign = Value());
// Sorts in place, ascending by order comparison, or by a block (x, y) that answers true when x
// is to stand before y; b must be NIL or a block. Stable. Returns the array. Raises an
// ErrorObject (GenCode::Argument) for a wrong kind of argument and, without a block, for
// elements that cannot be ordered against each other; and what the block raises.
CORE_API Value ASORT(const Value& a, const Value& nStart = Value(), const Value& nCount = Value(),
                     const Value& b = Value());

}  // namespace core
