#include "toolbelt/arrayqueue.h"

#include "core/arrays.h"
#include "core/functions.h"
#include "core/klass.h"
#include "zvobj/zvobj.h"

namespace toolbelt {
namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

// The queue itself, head at position 1: subclasses read and replace it as they like, so the
// methods keep no state beside it. Taking from the front of an array costs the same per element
// as taking from its back, which keeps draining linear.
Value& queue(ObjectView self) {
  static const core::Symbol name("aQueue");
  return self.ivar(name);
}

Value initClass(ObjectView self, Args&) {
  self.super("zvObj").send("initClass");
  return self;
}

Value init(ObjectView self, Args&) {
  self.super("zvObj").send("init");
  queue(self) = core::Array();
  return self;
}

Value put(ObjectView self, Args& a) {
  core::AADD(queue(self), a.get(1));
  return a.get(1);
}

Value get(ObjectView self, Args&) {
  Value& q = queue(self);
  if (core::EMPTY(q)) return Value();
  Value head = q.array().at(1);
  core::AREMOVE(q, 1, 1);
  return head;
}

Value clear(ObjectView self, Args&) {
  queue(self) = core::Array();
  return self;
}

Value empty(ObjectView self, Args&) {
  return core::EMPTY(queue(self));
}

}  // namespace

Value ARRAYQUEUE() {
  return core::defineClass("ArrayQueue", [](core::ClassBuilder& c) {
    c.superclass(zvobj::ZVOBJ());
    c.var("aQueue", core::Vis::Protected);
    c.method("init", init);
    c.method("put", put, core::Sync);
    c.method("get", get, core::Sync);
    c.method("clear", clear, core::Sync);
    c.method("empty", empty, core::Sync);
    c.classMethod("initClass", initClass);
  });
}

}  // namespace toolbelt
