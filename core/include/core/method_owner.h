// Which class's method answers a message: lets a library take a direct path for objects that
// would run its own method anyway, and still send to those whose class replaced it.
#pragma once

#include "core/value.h"

namespace core {

// The class that defines the method an object runs for the message, as a send would find it;
// null when the object answers the message with no method of a class (a member variable, a
// built-in message, or not at all). For a class object only class methods count.
CORE_API const ClassRep* methodOwner(const Object& obj, const Symbol& message) noexcept;

}  // namespace core
