// A key to the members of one class, used as that class's own methods would use them: a library
// that defines a class in C++ takes it from the ClassBuilder and keeps it for its code that runs
// outside the class's methods (a reader filling an instance, a C++ callback). Visibility is
// judged as for a method of that class; no activation is pushed, so the call stack shows what
// really runs.
#pragma once

#include <rigprobe/core/value.h>

namespace core {

class ClassBuilder;
class SlotHandle;

// Reaches members of instances of one class (and of its subclasses) as its methods do.
class CORE_API MemberAccess {
 public:
  // The member variable of obj; raises an ErrorObject (GenCode::NoVar) when obj has no instance
  // variable of that name and GenCode::Visibility (GenCode::ReadOnly for a read-only one) when
  // the class may not assign it.
  Value& ivar(ObjectView obj, Symbol member) const;
  // Reads a member as obj:member would in a method of the class; raises as that read would.
  Value get(ObjectView obj, Msg member) const;
  // Assigns a member as obj:member := v would in a method of the class, returning v; raises as
  // that assignment would.
  Value set(ObjectView obj, Msg member, Value v) const;

 private:
  friend class ClassBuilder;
  friend class SlotHandle;
  explicit MemberAccess(const ClassRep* cls) noexcept : cls_(cls) {}
  const ClassRep* cls_;
};

}  // namespace core
