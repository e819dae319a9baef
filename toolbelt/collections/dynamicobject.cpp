/*
 * DynamicObject keeps a TokenList in the hidden slot _tokenList, built by init from argument 1. It
 * forwards getNoIVar to that list's get, and setNoIVar to its set with true as the third argument.
 * The TokenList property returns the object held in the slot.
 */
#include <rigprobe/toolbelt/dynamicobject.h>

#include <rigprobe/core/klass.h>
#include "core_internal/slot_handle.h"
#include <rigprobe/toolbelt/tokenlist.h>

namespace toolbelt {
namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

// _tokenList, found once when the class is defined.
core::SlotHandle& tokenListSlot() {
  static core::SlotHandle h;
  return h;
}

Value members(ObjectView self) {
  Value keep;
  return tokenListSlot().read(self, keep);
}

// Must run before getNoIVar or setNoIVar, which send to whatever the slot holds.
Value init(ObjectView self, Args& a) {
  tokenListSlot().assign(self, core::newObject(TOKENLIST(), a.get(1)));
  return self;
}

Value getNoIVar(ObjectView self, Args& a) {
  return members(self).send("get", a.get(1));
}

Value setNoIVar(ObjectView self, Args& a) {
  return members(self).send("set", a.get(1), a.get(2), true);
}

Value tokenList(ObjectView self, Args&) {
  return members(self);
}

Value initClass(ObjectView self, Args&) {
  return self;
}

}  // namespace

Value DYNAMICOBJECT() {
  return core::defineClass("DynamicObject", [](core::ClassBuilder& c) {
    tokenListSlot() = core::SlotHandle::declare(c, "_tokenList", core::Vis::Hidden);
    c.method("init", init);
    c.method("getNoIVar", getNoIVar);
    c.method("setNoIVar", setNoIVar);
    c.property("TokenList", tokenList, false);
    c.classMethod("initClass", initClass);
  });
}

}  // namespace toolbelt
