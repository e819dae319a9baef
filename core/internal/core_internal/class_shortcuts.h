// Shortcuts into the class machinery for a library's hot paths: which class's method answers a
// message, so that objects that would run the library's own method can take a direct path;
// and instances of the library's own classes made without the send of new. (Member variables
// are reached through slot handles, core_internal/slot_handle.h.) For the family's own
// libraries: this header is not installed.
#pragma once

#include <rigprobe/core/value.h>

namespace core {

// The class that defines the method an object runs for the message, as a send would find it;
// null when the object answers the message with no method of a class (a member variable, a
// built-in message, or not at all). For a class object only class methods count.
CORE_API const ClassRep* methodOwner(ObjectView obj, const Symbol& message) noexcept;

// A new instance of the class whose members are all NIL, made without sending new or init: for
// a library creating many objects of its own class whose init leaves the members NIL anyway.
// (Object::classRep of the class object names the class.) stateRoom bytes more follow the
// instance's native state in its allocation (sizeof of the state's type on from its start), for
// a state whose last member can use them; none without a native state.
CORE_API Object bareInstance(const ClassRep& cls, std::size_t stateRoom = 0);

}  // namespace core
