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
TOOLBELT_API core::Value OOARRAYSERVICE();

// Whether cPath names a directory (symbolic links followed); false for anything that cannot be
// queried, and for a cPath that is no string (NIL included) or holds a zero byte. Raises
// std::bad_alloc only.
TOOLBELT_API bool ISDIRECTORY(const core::Value& cPath);

}  // namespace toolbelt
