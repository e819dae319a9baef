// Member variables of the family's own classes, found once when the class is defined.
#include "core_internal/slot_handle.h"

#include "model/representations.h"

namespace core {

SlotHandle SlotHandle::declare(ClassBuilder& c, std::string_view name, Vis vis) {
  c.var(name, vis);
  ClassRep* cls = detail::Access::rep(c);
  const Member* member = cls->members.back().get();
  return SlotHandle(cls, &member->slot, detail::Access::rep(Symbol(name)));
}

Value* SlotHandle::placeInSubclass(ObjectView self) const noexcept {
  detail::ObjectRep* rep = detail::Access::rep(self);
  // A subclass: the name may now mean the subclass's own member or a property.
  const Member* m = rep->cls->find(symbol());
  if (!m || m->kind != Member::Kind::Slot || rep->isClass()) return nullptr;
  return rep->slots() + m->slot;
}

const Value& SlotHandle::readOtherwise(ObjectView self, Value& keep) const {
  keep = MemberAccess(owner_).get(self, symbol());
  return keep;
}

void SlotHandle::assignOtherwise(ObjectView self, Value v) const {
  MemberAccess(owner_).set(self, symbol(), std::move(v));
}

Symbol SlotHandle::symbol() const noexcept {
  return detail::Access::symbol(name_);
}

}  // namespace core
