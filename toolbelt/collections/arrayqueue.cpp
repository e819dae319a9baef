#include <rigprobe/toolbelt/arrayqueue.h>

#include <rigprobe/core/arrays.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/klass.h>
#include "core_internal/slot_handle.h"
#include "core_internal/views.h"
#include "zvobj/zvobj.h"

namespace toolbelt {
namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

// The queue itself, head at position 1: subclasses read and replace it as they like, so the
// methods keep no state beside it. Taking from the front of an array costs the same per element
// as taking from its back, which keeps draining linear. Found once when the class is defined;
// where a subclass serves the name as a property, the methods go through that.
core::SlotHandle& aQueue() {
  static core::SlotHandle h;
  return h;
}

Value initClass(ObjectView self, Args&) {
  self.super("zvObj").send("initClass");
  return self;
}

Value init(ObjectView self, Args&) {
  self.super("zvObj").send("init");
  aQueue().assign(self, core::Array());
  return self;
}

// The queue's slot when it holds an array, as it does unless a subclass made it something else.
core::ArrayItems* plainQueue(ObjectView self) noexcept {
  Value* q = aQueue().place(self);
  return q && q->isArray() ? &core::ArrayView(*q).items() : nullptr;
}

Value takeFront(core::ArrayItems& items) {
  return items.empty() ? Value() : items.takeFront();
}

// put and get where a subclass made the queue something else than an array in its slot: apart,
// so that the common case saves no registers for them.
[[gnu::noinline]] Value putOtherwise(ObjectView self, const Value& x) {
  Value keep;
  core::AADD(aQueue().read(self, keep), x);  // raises as adding to what is no array does
  return x;
}

[[gnu::noinline]] Value getOtherwise(ObjectView self) {
  Value keep;
  const Value& q = aQueue().read(self, keep);
  if (q.isArray()) return takeFront(core::ArrayView(q).items());
  if (core::EMPTY(q)) return Value();
  return core::AREMOVE(q, 1, 1);  // raises as taking from what is no array does
}

Value put(ObjectView self, Args& a) {
  const Value& x = a.get(1);
  if (core::ArrayItems* items = plainQueue(self)) [[likely]] {
    items->push_back(x);
    return x;
  }
  return putOtherwise(self, x);
}

Value get(ObjectView self, Args&) {
  if (core::ArrayItems* items = plainQueue(self)) [[likely]]
    return takeFront(*items);
  return getOtherwise(self);
}

Value clear(ObjectView self, Args&) {
  aQueue().assign(self, core::Array());
  return self;
}

Value empty(ObjectView self, Args&) {
  Value keep;
  return core::EMPTY(aQueue().read(self, keep));
}

}  // namespace

Value ARRAYQUEUE() {
  return core::defineClass("ArrayQueue", [](core::ClassBuilder& c) {
    c.superclass(zvobj::ZVOBJ());
    aQueue() = core::SlotHandle::declare(c, "aQueue", core::Vis::Protected);
    c.method("init", init);
    c.method("put", put, core::Sync);
    c.method("get", get, core::Sync);
    c.method("clear", clear, core::Sync);
    c.method("empty", empty, core::Sync);
    c.classMethod("initClass", initClass);
  });
}

}  // namespace toolbelt
