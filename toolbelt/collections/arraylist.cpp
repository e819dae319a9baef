// ArrayList: the value core's array operations on one protected array, serialised per object.
#include <rigprobe/toolbelt/arraylist.h>

#include <rigprobe/core/arrays.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/klass.h>
#include "core_internal/slot_handle.h"

namespace toolbelt {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

namespace {

// aList, found once when the class is defined. Subclasses see it as a member; where one serves
// the name as a property, the methods go through that.
core::SlotHandle& aList() {
  static core::SlotHandle h;
  return h;
}

// The list the object holds (read into keep when a subclass serves it otherwise).
const Value& list(ObjectView self, Value& keep) {
  return aList().read(self, keep);
}

Value init(ObjectView self, Args&) {
  aList().assign(self, core::Array());
  return Value(self);
}

Value add(ObjectView self, Args& a) {
  Value keep;
  return core::AADD(list(self, keep), a.get(1), a.get(2));
}

Value del(ObjectView self, Args& a) {
  Value keep;
  core::AREMOVE(list(self, keep), a.get(1), a.get(2));
  return Value(self);
}

Value scan(ObjectView self, Args& a) {
  Value keep;
  return core::ASCAN(list(self, keep), a.get(1), a.get(2), a.get(3));
}

Value peek(ObjectView self, Args& a) {
  static const core::Symbol scanSym("scan");
  Value pos = self.send(scanSym, a.get(1), a.get(2), a.get(3));
  Value keep;
  return pos.toInt() == 0 ? Value() : list(self, keep).array().at(pos.toInt());
}

Value clear(ObjectView self, Args&) {
  aList().assign(self, core::Array());  // a fresh array: copies handed out by clone stay untouched
  return Value(self);
}

Value clone(ObjectView self, Args&) {
  Value keep;
  return core::ACLONE(list(self, keep));
}

Value evalList(ObjectView self, Args& a) {
  Value keep;
  core::AEVAL(list(self, keep), a.get(1), a.get(2), a.get(3), a.get(4));
  return Value(self);
}

Value empty(ObjectView self, Args&) {
  Value keep;
  return core::EMPTY(list(self, keep));
}

Value count(ObjectView self, Args&) {
  Value keep;
  return core::LEN(list(self, keep));
}

}  // namespace

Value ARRAYLIST() {
  return core::defineClass("ArrayList", [](core::ClassBuilder& c) {
    aList() = core::SlotHandle::declare(c, "aList", core::Vis::Protected);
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
