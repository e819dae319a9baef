/*
 * Lookups that bypass dispatch: a method's owning class, and an instance made without running
 * init.
 */
#include "core_internal/class_shortcuts.h"

#include "model/representations.h"

namespace core {

const ClassRep* methodOwner(ObjectView obj, const Symbol& message) noexcept {
  const Member* m = obj.classRep().find(message);
  if (!m || m->kind != Member::Kind::Method) return nullptr;
  // A class object answers class methods only.
  if (obj.isClassObject() && !(m->flags & ClassMethod)) return nullptr;
  return m->owner;
}

Object bareInstance(const ClassRep& cls, std::size_t stateRoom) {
  return detail::ObjectRep::instance(&cls, stateRoom);
}

}  // namespace core
