// ArrayQueue: a first-in, first-out queue of values that threads share. get never waits: an
// empty queue answers NIL. Derives from zvObj of the outside library ZVOBJ.
#pragma once

#include "core/api.h"
#include "core/value.h"

namespace toolbelt {

// The class function: returns the class object "ArrayQueue".
CORE_EXPORT core::Value ARRAYQUEUE();

}  // namespace toolbelt
