#include <rigprobe/toolbelt/tokenlist.h>

#include <rigprobe/core/arrays.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/core/text.h>
#include "core_internal/slot_handle.h"

namespace toolbelt {
namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

// aList, found once when the class is defined; where a subclass serves the name as a property,
// the methods go through that.
core::SlotHandle& aList() {
  static core::SlotHandle h;
  return h;
}

// The list the object holds (read into keep when a subclass serves it otherwise).
const Value& pairs(ObjectView self, Value& keep) {
  return aList().read(self, keep);
}

// The case mode is read and assigned as a member of the object, so that a subclass may make it
// a property of its own.
const core::Symbol& caseSensitive() {
  static const core::Symbol name("caseSensitive");
  return name;
}

// The form in which a key is stored and searched for.
Value keyForm(ObjectView self, const Value& cToken) {
  return self.get(caseSensitive()).isTrue() ? cToken : core::LOWER(cToken);
}

Value& pairAt(ObjectView self, const Value& nPos) {
  Value keep;
  return pairs(self, keep).array().at(nPos.toInt()).array().at(2);
}

Value init(ObjectView self, Args& a) {
  self.set(caseSensitive(), a.get(1).isNil() ? Value(false) : a.get(1));
  aList().assign(self, a.get(2).isNil() ? Value(core::Array()) : a.get(2));
  return self;
}

Value add(ObjectView self, Args& a) {
  Value keep;
  core::AADD(pairs(self, keep), core::Array{keyForm(self, a.get(1)), a.get(2)});
  return self;
}

Value set(ObjectView self, Args& a) {
  const Value n = self.send("scan", a.get(1));
  if (n != Value(0)) {
    pairAt(self, n) = a.get(2);
  } else if (a.get(3).isNil() || a.get(3).isTrue()) {
    self.send("add", a.get(1), a.get(2));
  }
  return self;
}

Value get(ObjectView self, Args& a) {
  const Value n = self.send("scan", a.get(1));
  return n == Value(0) ? Value() : pairAt(self, n);
}

Value del(ObjectView self, Args& a) {
  const Value n = self.send("scan", a.get(1));
  Value keep;
  if (n != Value(0)) core::AREMOVE(pairs(self, keep), n);
  return self;
}

Value scan(ObjectView self, Args& a) {
  const Value key = keyForm(self, a.get(1));
  const core::Block sameKey([&key](Args& p) -> Value { return p.get(1).array().at(1) == key; });
  Value keep;
  return core::ASCAN(pairs(self, keep), sameKey);
}

// Empties the adopted array in place, so that every other holder sees it empty too.
Value clear(ObjectView self, Args&) {
  Value keep;
  const Value& list = pairs(self, keep);
  if (list.isArray()) {
    core::ASIZE(list, 0);
  } else {
    aList().assign(self, core::Array());
  }
  return self;
}

Value clone(ObjectView self, Args&) {
  Value keep;
  return core::ACLONE(pairs(self, keep));
}

// new sent to the instance makes a list of the receiver's own class, so subclasses clone true.
Value cloneList(ObjectView self, Args&) {
  return self.send("new", self.get(caseSensitive()), self.send("clone"));
}

Value list(ObjectView self, Args& a) {
  const Value& validToken = a.get(1);
  core::Array values;
  const core::Block collect([&](Args& p) -> Value {
    const core::Array pair = p.get(1).array();
    if (validToken.isNil() || core::EVAL(validToken, pair.at(1)).isTrue()) values.add(pair.at(2));
    return Value();
  });
  Value keep;
  core::AEVAL(pairs(self, keep), collect);
  return values;
}

Value evalList(ObjectView self, Args& a) {
  Value keep;
  core::AEVAL(pairs(self, keep), a.get(1), a.get(2), a.get(3), a.get(4));
  return self;
}

Value empty(ObjectView self, Args&) {
  Value keep;
  return core::EMPTY(pairs(self, keep));
}

Value initClass(ObjectView self, Args&) {
  return self;
}

}  // namespace

Value TOKENLIST() {
  return core::defineClass("TokenList", [](core::ClassBuilder& c) {
    aList() = core::SlotHandle::declare(c, "aList", core::Vis::ReadOnly);
    c.var("caseSensitive", core::Vis::Exported);
    c.method("init", init);
    c.method("add", add, core::Sync);
    c.method("set", set, core::Sync);
    c.method("get", get, core::Sync);
    c.method("del", del, core::Sync);
    c.method("scan", scan, core::Sync);
    c.method("clear", clear, core::Sync);
    c.method("clone", clone, core::Sync);
    c.method("cloneList", cloneList, core::Sync);
    c.method("list", list, core::Sync);
    c.method("evalList", evalList, core::Sync);
    c.method("empty", empty, core::Sync);
    c.classMethod("initClass", initClass);
  });
}

}  // namespace toolbelt
