/*
 * Finds the class that owns the method a message names, refusing non-methods and, for class
 * objects, methods without ClassMethod; also makes a bare instance of a class.
 */
#include "core/class_shortcuts.h"

#include "internal.h"

namespace core {

const ClassRep* methodOwner(const Object& obj, const Symbol& message) noexcept {
  const Member* m = obj.classRep().find(message);
  if (!m || m->kind != Member::Kind::Method) return nullptr;
  if (obj.isClassObject() && !(m->flags & ClassMethod)) return nullptr;
  return m->owner;
}

Object bareInstance(const ClassRep& cls) {
  return detail::Access::adoptObject(new detail::ObjectRep(&cls, false, cls.slotCount));
}

}  // namespace core
