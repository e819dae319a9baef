// The outside library ZVOBJ: its class zvObj is the common base of the maker's objects.
#pragma once

#include "core/api.h"
#include "core/value.h"

namespace zvobj {

// The class function of zvObj. The class answers initClass and its instances answer init,
// both without arguments.
CORE_EXPORT core::Value ZVOBJ();

}  // namespace zvobj
