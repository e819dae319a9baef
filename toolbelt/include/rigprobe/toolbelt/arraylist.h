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
TOOLBELT_API core::Value ARRAYLIST();

}  // namespace toolbelt
