// Member variables of the family's own classes, found once when the class is defined.
#include "core_internal/slot_handle.h"

#include "model/representations.h"

namespace core {

SlotHandle SlotHandle::declare(ClassBuilder& c, std::string_view name, Vis vis) {
  c.var(name, vis);
  ClassRep* cls = detail::Access::rep(c);
  return SlotHandle(cls->members.back().get(), detail::Access::rep(Symbol(name)));
}

Value* SlotHandle::place(ObjectView self) const noexcept {
  detail::ObjectRep* rep = detail::Access::rep(self);
  if (rep->cls == member_->owner) return rep->slots() + member_->slot;
  // A subclass: the name may now mean the subclass's own member or a property.
  const Member* m = rep->cls->find(symbol());
  if (!m || m->kind != Member::Kind::Slot || rep->isClass) return nullptr;
  return rep->slots() + m->slot;
}

const Value& SlotHandle::read(ObjectView self, Value& keep) const {
  if (Value* slot = place(self)) return *slot;
  keep = MemberAccess(member_->owner).get(self, symbol());
  return keep;
}

void SlotHandle::assign(ObjectView self, Value v) const {
  if (Value* slot = place(self)) {
    *slot = std::move(v);
    return;
  }
  MemberAccess(member_->owner).set(self, symbol(), std::move(v));
}

Symbol SlotHandle::symbol() const noexcept {
  return detail::Access::symbol(name_);
}

}  // namespace core
