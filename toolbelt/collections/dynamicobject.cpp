#include "toolbelt/dynamicobject.h"

#include "core/klass.h"
#include "toolbelt/tokenlist.h"

namespace toolbelt {
namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

Value& members(ObjectView self) {
  static const core::Symbol name("_tokenList");
  return self.ivar(name);
}

Value init(ObjectView self, Args& a) {
  members(self) = core::newObject(TOKENLIST(), a.get(1));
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
    c.var("_tokenList", core::Vis::Hidden);
    c.method("init", init);
    c.method("getNoIVar", getNoIVar);
    c.method("setNoIVar", setNoIVar);
    c.property("TokenList", tokenList, false);
    c.classMethod("initClass", initClass);
  });
}

}  // namespace toolbelt
