#include "toolbelt/arrayqueue.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "core/arrays.h"
#include "core/klass.h"
#include "zvobj/zvobj.h"

namespace toolbelt {
namespace {

using core::Args;
using core::Object;
using core::Value;

Value& queue(Object& self) {
  static const core::Symbol name("aQueue");
  return self.ivar(name);
}

// How many values get has taken from the front of aQueue without shifting the array yet.
Value& takenCount(Object& self) {
  static const core::Symbol name("_nTaken");
  return self.ivar(name);
}

// The index of the head in aQueue's elements, forgetting a count that no longer fits the array
// (a subclass may have replaced or shrunk it).
std::size_t headIndex(Object& self, const std::vector<Value>& items) {
  const Value& taken = takenCount(self);
  const auto head = taken.isInteger() ? static_cast<std::size_t>(taken.intUnchecked()) : 0;
  return head <= items.size() ? head : 0;
}

Value initClass(Object& self, Args&) {
  self.super("zvObj").send("initClass");
  return self;
}

Value init(Object& self, Args&) {
  self.super("zvObj").send("init");
  queue(self) = core::Array();
  takenCount(self) = 0;
  return self;
}

Value put(Object& self, Args& a) {
  core::AADD(queue(self), a.get(1));
  return a.get(1);
}

// A taken value leaves NIL behind; the taken front is cut off once it is at least half of the
// array, so each element is shifted at most once on average and draining stays linear.
Value get(Object& self, Args&) {
  core::Array array = queue(self).array();
  std::vector<Value>& items = array.items();
  std::size_t head = headIndex(self, items);
  if (head == items.size()) return Value();
  Value taken = std::exchange(items[head], Value());
  ++head;
  if (2 * head >= items.size()) {
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(head));
    head = 0;
  }
  takenCount(self) = head;
  return taken;
}

Value clear(Object& self, Args&) {
  queue(self) = core::Array();
  takenCount(self) = 0;
  return self;
}

Value empty(Object& self, Args&) {
  core::Array array = queue(self).array();
  return headIndex(self, array.items()) == array.size();
}

}  // namespace

Value ARRAYQUEUE() {
  return core::defineClass("ArrayQueue", [](core::ClassBuilder& c) {
    c.superclass(zvobj::ZVOBJ());
    c.var("aQueue", core::Vis::Protected);
    c.var("_nTaken", core::Vis::Hidden);
    c.method("init", init);
    c.method("put", put, core::Sync);
    c.method("get", get, core::Sync);
    c.method("clear", clear, core::Sync);
    c.method("empty", empty, core::Sync);
    c.classMethod("initClass", initClass);
  });
}

}  // namespace toolbelt
