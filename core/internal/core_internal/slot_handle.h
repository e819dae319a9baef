// Member variables of the family's own classes, found once when the class is defined instead of
// by name on every use. For the family's own classes only: this header is not installed.
//
//   const core::SlotHandle& items() { static core::SlotHandle h; return h; }
//   core::defineClass("Bag", [](core::ClassBuilder& c) {
//     items() = core::SlotHandle::declare(c, "aItems", core::Vis::Protected);
//     c.method("count", [](core::ObjectView self, core::Args&) {
//       core::Value keep;
//       return core::LEN(items().read(self, keep));
//     });
//   });
//
// The member stays a member: subclasses and code blocks read and assign it by name as before. An
// instance of the declaring class, or of a subclass where the name still means a member variable,
// is served from its slot directly; where a subclass serves the name another way (a property, an
// ACCESS/ASSIGN method), the handle reads and assigns through that, so the override takes effect.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include <rigprobe/core/klass.h>
#include <rigprobe/core/object.h>
#include <rigprobe/core/symbol.h>
#include <rigprobe/core/value.h>
#include "core_internal/heads.h"

namespace core {

class CORE_API SlotHandle {
 public:
  // Declares the member variable `name` on the class being defined (as c.var does) and returns
  // its handle; raises std::bad_alloc only.
  static SlotHandle declare(ClassBuilder& c, std::string_view name, Vis vis = Vis::Exported);

  SlotHandle() noexcept = default;

  // The member's slot in self, or null when self's class serves the name otherwise (or self is a
  // class object); raises nothing. The slot lives as long as self. An instance of the declaring
  // class is served inline.
  Value* place(ObjectView self) const noexcept {
    detail::ObjectHead* o = detail::headOf(self);
    if (o->cls == owner_) [[likely]]
      return o->slots() + *slot_;
    return placeInSubclass(self);
  }
  // The member's value: the slot itself, or the value a read of the member gives, kept in keep.
  // Raises what that read raises.
  const Value& read(ObjectView self, Value& keep) const {
    if (Value* slot = place(self)) [[likely]]
      return *slot;
    return readOtherwise(self, keep);
  }
  // Assigns the member: the slot, or through the subclass's way of serving the name. Raises what
  // that assignment raises.
  void assign(ObjectView self, Value v) const {
    if (Value* slot = place(self)) [[likely]] {
      *slot = std::move(v);
      return;
    }
    assignOtherwise(self, std::move(v));
  }

  // The member's name; raises nothing.
  Symbol symbol() const noexcept;

 private:
  SlotHandle(const ClassRep* owner, const std::uint32_t* slot,
             const detail::SymbolRep* name) noexcept
      : owner_(owner), slot_(slot), name_(name) {}
  Value* placeInSubclass(ObjectView self) const noexcept;
  const Value& readOtherwise(ObjectView self, Value& keep) const;
  void assignOtherwise(ObjectView self, Value v) const;

  // The declaring class, and the member's slot number (final once the class is defined, so
  // read where the member keeps it).
  const ClassRep* owner_ = nullptr;
  const std::uint32_t* slot_ = nullptr;
  const detail::SymbolRep* name_ = nullptr;
};

}  // namespace core
