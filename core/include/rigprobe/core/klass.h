// Classes, their registration and their instances.
//
// A class is defined once per process by its class function:
//
//   core::Value ARRAYLIST() {
//     return core::defineClass("ArrayList", [](core::ClassBuilder& c) {
//       c.var("aList", core::Vis::Protected);
//       c.method("init", [](core::ObjectView self, core::Args&) { ...; return core::Value(self);
//       }); c.method("count", countFn, core::Sync);
//     });
//   }
//
// The definer runs under the process-wide, re-entrant class lock the first time only; later
// calls return the registered class object. INITCLASS is sent once when the class is created.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <rigprobe/core/block.h>
#include <rigprobe/core/member_access.h>
#include <rigprobe/core/value.h>

namespace core {

// Visibility of members and methods. ReadOnly: exported for reading, assignable only by
// methods of the declaring class and its subclasses.
enum class Vis : std::uint8_t { Hidden, Protected, Exported, ReadOnly };

// Flags of a method, combined with |.
enum MethodFlag : unsigned {
  Plain = 0,
  Sync = 1u << 0,         // runs under the receiver's re-entrant lock
  ClassMethod = 1u << 1,  // runs with the class object as receiver
  Access = 1u << 2,       // a read of the member name calls the method without arguments
  Assign = 1u << 3,       // an assignment calls the method with the new value
};

// A method body: the receiver (an instance, or the class object for class methods) as a view, and
// the argument cells. The send holds the receiver for the call; a method that keeps its receiver
// (stores or returns it) keeps Value(self) or self.object().
using MethodFn = std::function<Value(ObjectView self, Args& args)>;

// Collects the members and methods of a class while its definer runs. Its calls raise
// std::bad_alloc only, except superclass (see there).
class CORE_API ClassBuilder {
 public:
  // Superclasses, in declaration order; pass what their class functions return. A value that
  // is no class object, or a second superclass with another native state, raises an ErrorObject
  // (GenCode::Argument). var declares a member variable, method and classMethod a method; these
  // raise std::bad_alloc only.
  ClassBuilder& superclass(const Value& classObject);
  ClassBuilder& var(std::string_view name, Vis vis = Vis::Exported);
  ClassBuilder& method(std::string_view name, MethodFn fn, unsigned flags = Plain,
                       Vis vis = Vis::Exported);
  ClassBuilder& classMethod(std::string_view name, MethodFn fn, Vis vis = Vis::Exported) {
    return method(name, std::move(fn), ClassMethod, vis);
  }
  // A property backed by one method that tells a read (no argument) from a write (one); raises
  // std::bad_alloc only.
  ClassBuilder& property(std::string_view name, MethodFn fn, bool assignable = true,
                         Vis vis = Vis::Exported) {
    return method(name, std::move(fn), Access | (assignable ? Assign : 0u), vis);
  }
  // A property backed by a block that receives the object and, on a write, the new value;
  // raises std::bad_alloc only.
  ClassBuilder& property(std::string_view name, Block block, bool assignable = true,
                         Vis vis = Vis::Exported);

  // The key to the members of the class being defined, for the class's C++ code that runs
  // outside its methods; raises nothing.
  MemberAccess memberAccess() const noexcept { return MemberAccess(cls_); }

  // Builds into cls; called by defineClass only. Raises nothing.
  explicit ClassBuilder(ClassRep* cls) : cls_(cls) {}

 private:
  friend struct detail::Access;
  ClassRep* cls_;
};

// Finds or defines and registers a class. Returns its class object. Raises what the definer
// raises (then nothing is registered) and what the class's initClass raises.
CORE_API Value defineClass(std::string_view name, const std::function<void(ClassBuilder&)>& define);
// The registered class object of that name, NIL when none; raises std::bad_alloc only.
CORE_API Value CLASSOBJECT(std::string_view name);
// Whether the object answers a method of that name; false for anything but an object. Raises
// std::bad_alloc only.
CORE_API bool ISMETHOD(const Value& obj, std::string_view name);
// The value core's open record class: any member may be assigned and read back. Raises
// std::bad_alloc only.
CORE_API Value DATAOBJECT();
// The error class; its instances are the ErrorObjects raised by the core. Raises std::bad_alloc
// only.
CORE_API Value ERRORCLASS();

// Creates an instance of a class object: sends it new with the arguments. Raises what the
// class's init raises, and an ErrorObject (GenCode::NoMethod) for a value that is no object.
template <class... A>
Value newObject(const Value& classObject, A&&... args) {
  return classObject.send("new", std::forward<A>(args)...);
}

}  // namespace core
