// ArrayList: the value core's array operations on one protected array, serialised per object.
#include "toolbelt/arraylist.h"

#include "core/arrays.h"
#include "core/functions.h"
#include "core/klass.h"

namespace toolbelt {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

namespace {

const core::Symbol& aList() {
  static const core::Symbol s("aList");
  return s;
}

Value& list(ObjectView self) {
  return self.ivar(aList());
}

Value init(ObjectView self, Args&) {
  list(self) = core::Array();
  return Value(self);
}

Value add(ObjectView self, Args& a) {
  return core::AADD(list(self), a.get(1), a.get(2));
}

Value del(ObjectView self, Args& a) {
  core::AREMOVE(list(self), a.get(1), a.get(2));
  return Value(self);
}

Value scan(ObjectView self, Args& a) {
  return core::ASCAN(list(self), a.get(1), a.get(2), a.get(3));
}

Value peek(ObjectView self, Args& a) {
  static const core::Symbol scanSym("scan");
  Value pos = self.send(scanSym, a.get(1), a.get(2), a.get(3));
  return pos.toInt() == 0 ? Value() : list(self).array().at(pos.toInt());
}

Value clear(ObjectView self, Args&) {
  list(self) = core::Array();  // a fresh array: copies handed out by clone stay untouched
  return Value(self);
}

Value clone(ObjectView self, Args&) {
  return core::ACLONE(list(self));
}

Value evalList(ObjectView self, Args& a) {
  core::AEVAL(list(self), a.get(1), a.get(2), a.get(3), a.get(4));
  return Value(self);
}

Value empty(ObjectView self, Args&) {
  return core::EMPTY(list(self));
}

Value count(ObjectView self, Args&) {
  return core::LEN(list(self));
}

}  // namespace

Value ARRAYLIST() {
  return core::defineClass("ArrayList", [](core::ClassBuilder& c) {
    c.var("aList", core::Vis::Protected);
    c.method("init", init);
    c.method("add", add, core::Sync);
    c.method("del", del, core::Sync);
    c.method("scan", scan, core::Sync);
    c.method("peek", peek, core::Sync);
    c.method("clear", clear, core::Sync);
    c.method("clone", clone, core::Sync);
    c.method("evalList", evalList, core::Sync);
    c.method("empty", empty, core::Sync);
    c.method("count", count, core::Sync);
    c.classMethod("initClass", [](ObjectView self, Args&) { return Value(self); });
  });
}

}  // namespace toolbelt
