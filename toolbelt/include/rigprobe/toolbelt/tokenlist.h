// TokenList: an ordered list of {token, value} pairs, looked up by a linear scan from the front.
// Keys compare exactly or, by default, without regard to case. Every method but init runs under
// the object's lock.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// The class function: returns the class object "TokenList", defined on the first call; raises
// std::bad_alloc only. In a list that ignores case, a key that is no string raises an
// ErrorObject (GenCode::Argument); list and evalList raise what the caller's block raises.
TOOLBELT_API core::Value TOKENLIST();

}  // namespace toolbelt
