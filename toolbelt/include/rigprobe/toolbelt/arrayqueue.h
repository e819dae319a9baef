// ArrayQueue: a first-in, first-out queue of values that threads share. get never waits: an
// empty queue answers NIL. Derives from zvObj of the outside library ZVOBJ.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// The class function: returns the class object "ArrayQueue", defined on the first call. It and
// the queue's methods raise std::bad_alloc only.
TOOLBELT_API core::Value ARRAYQUEUE();

}  // namespace toolbelt
