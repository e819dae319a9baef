// The outside library ZVOBJ: its class zvObj is the common base of the maker's objects.
#pragma once

#include <rigprobe/core/value.h>
#include "zvobj/api.h"

namespace zvobj {

// The class function of zvObj. The class answers initClass and its instances answer init,
// both without arguments. Defining the class and its methods raise std::bad_alloc only.
ZVOBJ_API core::Value ZVOBJ();

}  // namespace zvobj
