// ArrayList: a list of values that several threads may share. Every method but init runs under
// the object's SYNC lock.
//
//   core::Value list = core::newObject(toolbelt::ARRAYLIST());
//   list.send("add", "a");
//   core::Value pos = list.send("scan", "a");  // 1
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// The class object of "ArrayList", defined on the first call; raises std::bad_alloc only. Its
// methods raise what the array functions they apply raise (AADD, AREMOVE, ASCAN, AEVAL: an
// ErrorObject with GenCode::Argument for a wrong kind, GenCode::Bound for a position outside the
// list) and what a caller's block raises.
//
// Messages of "ArrayList" (every one but init runs under the object's SYNC lock):
//
// | message | arguments | result |
// |---|---|---|
// | init | none (new) | the object, with an empty list |
// | add | xValue, nPos: insert before nPos (NIL: append) | xValue, exactly as passed |
// | del | nPos, nCount (NIL: 1) | the object |
// | scan | xSearch (a value, or a block asked for each element), nStart, nCount | the position of the first match, 0 when none |
// | peek | xSearch, nStart, nCount, as scan | the element found; NIL when scan gives 0 |
// | clear | none | the object; a clone taken before keeps its elements |
// | clone | none | a new array of the elements (nested arrays copied, objects shared) |
// | evalList | bBlock (element, position), nStart, nCount, lAssign: store each result | the object |
// | empty | none | true when the list has no elements |
// | count | none | the number of elements |
TOOLBELT_API core::Value ARRAYLIST();

}  // namespace toolbelt
