// DynamicObject: an object whose members come into being on first assignment. Undeclared
// members are kept as pairs of a private TokenList, reached through the class model's fallback.
#pragma once

#include "core/api.h"
#include "core/value.h"

namespace toolbelt {

// The class function: returns the class object "DynamicObject".
CORE_EXPORT core::Value DYNAMICOBJECT();

}  // namespace toolbelt
