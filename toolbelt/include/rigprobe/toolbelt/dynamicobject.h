// DynamicObject: an object whose members come into being on first assignment. Undeclared
// members are kept as pairs of a private TokenList, reached through the class model's fallback.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// The class function: returns the class object "DynamicObject", defined on the first call. It
// raises std::bad_alloc only, and so do reads and assignments of undeclared members.
//
// Messages of "DynamicObject" (any other member name is read and assigned through getNoIVar and
// setNoIVar):
//
// | message | arguments | result |
// |---|---|---|
// | init | lCaseSensitive: of the member names (new) | the object |
// | getNoIVar | cName | the member's value; NIL for one never assigned |
// | setNoIVar | cName, xValue | the TokenList that holds the members |
// | TokenList | none | that TokenList |
TOOLBELT_API core::Value DYNAMICOBJECT();

}  // namespace toolbelt
