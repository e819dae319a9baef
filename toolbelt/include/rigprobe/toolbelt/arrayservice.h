// ooArrayService: a list of values with an owner and a movable cursor (recno), which can also be
// filled from a folder listing or a whole folder tree. Every method but init, destroy and
// directorySub runs under the object's lock.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// The class function: returns the class object "ooArrayService", defined on the first call;
// raises std::bad_alloc only. Its methods raise what the array functions they apply raise (an
// ErrorObject with GenCode::Argument for a wrong kind, GenCode::Bound for a position outside the
// list) and what a caller's block raises.
//
// Messages of "ooArrayService", a list with a cursor (every one but init, destroy and
// directorySub runs under the object's SYNC lock):
//
// | message | arguments | result |
// |---|---|---|
// | init | oParent (new) | the object |
// | destroy | none | the object |
// | parent | none | oParent |
// | count | none | the number of elements |
// | items | none | the array of elements itself (no copy) |
// | item | nPos | that element; NIL for a position outside or another kind |
// | goBack, goForward | none | the element at the cursor after the move |
// | lastItem | none | the last element; NIL for an empty list |
// | add | xValue, nPos, as ArrayList's add | xValue |
// | del | nPos, nCount | the result of AREMOVE when it ran, else 0 |
// | reset | none: the elements are dropped, the cursor stays | the object |
// | sort | bOrder (a, b), nStart, nCount | with a block the sorted array, else the object |
// | scan | xSearch, nStart, nCount, as ArrayList's scan | the position of the first match, 0 when none |
// | evalList | bBlock, nStart, nCount, lAssign, as ArrayList's | the object |
// | clone | none | a new array of the elements |
// | peek | xSearch, nStart, nCount | the element found; NIL when scan gives 0 |
// | directory | cMask (a folder and a mask), cAttr ("D" for folders too), aExclude: patterns of names to leave out | the array of elements itself, the DIRECTORY entries found appended |
// | directorySub | cPath: the folder to walk with its subfolders | the array of elements itself, the paths of the files below cPath appended |
// | excludedItem | cName, aExclude | true when cName matches one of the patterns |
TOOLBELT_API core::Value OOARRAYSERVICE();

// Whether cPath names a directory (symbolic links followed); false for anything that cannot be
// queried, and for a cPath that is no string (NIL included) or holds a zero byte. Raises
// std::bad_alloc only.
TOOLBELT_API bool ISDIRECTORY(const core::Value& cPath);

}  // namespace toolbelt
