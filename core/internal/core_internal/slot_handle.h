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

#include <rigprobe/core/klass.h>
#include <rigprobe/core/object.h>
#include <rigprobe/core/symbol.h>
#include <rigprobe/core/value.h>

namespace core {

struct Member;

class CORE_API SlotHandle {
 public:
  // Declares the member variable `name` on the class being defined (as c.var does) and returns
  // its handle; raises std::bad_alloc only.
  static SlotHandle declare(ClassBuilder& c, std::string_view name, Vis vis = Vis::Exported);

  SlotHandle() noexcept = default;

  // The member's slot in self, or null when self's class serves the name otherwise (or self is a
  // class object); raises nothing. The slot lives as long as self.
  Value* place(ObjectView self) const noexcept;
  // The member's value: the slot itself, or the value a read of the member gives, kept in keep.
  // Raises what that read raises.
  const Value& read(ObjectView self, Value& keep) const;
  // Assigns the member: the slot, or through the subclass's way of serving the name. Raises what
  // that assignment raises.
  void assign(ObjectView self, Value v) const;

  // The member's name; raises nothing.
  Symbol symbol() const noexcept;

 private:
  SlotHandle(const Member* member, const detail::SymbolRep* name) noexcept
      : member_(member), name_(name) {}
  // The declared member; its slot number is final once the class is defined.
  const Member* member_ = nullptr;
  const detail::SymbolRep* name_ = nullptr;
};

}  // namespace core
