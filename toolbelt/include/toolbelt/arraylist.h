// ArrayList: a list of values that several threads may share. Every method but init runs under
// the object's SYNC lock.
//
//   core::Value list = core::newObject(toolbelt::ARRAYLIST());
//   list.send("add", "a");
//   core::Value pos = list.send("scan", "a");  // 1
#pragma once

#include "core/value.h"
#include "toolbelt/api.h"

namespace toolbelt {

// The class object of "ArrayList".
TOOLBELT_API core::Value ARRAYLIST();

}  // namespace toolbelt
