// Process-wide settings of the runtime (SET). Settings are numbered; the ones the family uses:
#pragma once

#include <rigprobe/core/value.h>

namespace core {

// Numbers of the settings.
enum SetId : int {
  SET_DATEFORMAT = 4,  // "dd.mm.yyyy" and the like, read by DTOC and CTOD
  SET_EPOCH = 5,
  SET_EXACT = 1,
  SET_DECIMALS = 3,
  SET_CENTURY = 40,  // logical
  SET_41 = 41,
  SET_43 = 43,
};

// With one argument returns the setting; with two sets it and returns the previous value (NIL
// as the new value changes nothing). Thread-safe. A value of the wrong kind for a setting with a
// known meaning raises an ErrorObject (GenCode::Argument); otherwise they raise std::bad_alloc
// only.
CORE_API Value SET(int id);
CORE_API Value SET(int id, const Value& newValue);

}  // namespace core
