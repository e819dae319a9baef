// Native state of instances and the fallback for undeclared members served from C++.
#include "core_internal/native_state.h"

#include <rigprobe/core/error.h>
#include "model/representations.h"

namespace core {

namespace detail {

void declareNativeState(ClassBuilder& c, const NativeStateType* type) {
  ClassRep* cls = Access::rep(c);
  // A class keeps at most one native state type, so a second declaration raises Argument instead
  // of replacing the first.
  if (cls->nativeType) {
    raise(GenCode::Argument, "The class already keeps a native state", cls->name + ":native");
  }
  cls->nativeType = type;
}

// Always raises NoVar, naming the object's class and passing the object itself as the error's
// argument.
void noNativeState(ObjectView o, const char* type) {
  raise(GenCode::NoVar, std::string("The object keeps no native state of type ") + type,
        o.classRep().name, {Value(o.object())});
}

}  // namespace detail

void serveUndeclaredMembers(ClassBuilder& c, MethodFn get, MethodFn set) {
  ClassRep* cls = detail::Access::rep(c);
  // Builds a Method member owned by cls, whose activation name is "Class:name", e.g.
  // "DataObject:getNoIVar".
  auto fallback = [cls](const char* name, MethodFn fn) {
    auto m = std::make_unique<Member>();
    m->kind = Member::Kind::Method;
    m->name = name;
    m->frameName = cls->name + ":" + name;
    m->owner = cls;
    m->fn = std::move(fn);
    return m;
  };
  // Calling this again replaces both earlier fallbacks.
  cls->unnamedGet = fallback("getNoIVar", std::move(get));
  cls->unnamedSet = fallback("setNoIVar", std::move(set));
}

}  // namespace core
