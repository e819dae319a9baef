/*
 * ooArrayService keeps a list in aData, a cursor recno and an owner oParent. It offers positional
 * reads, cursor moves, search, sort and directory scans that append to the same list. The list is
 * reached through data() and changed in place, while recno and oParent go through get and set.
 * init must run first, as it creates the empty list.
 */
#include <rigprobe/toolbelt/arrayservice.h>

#include <rigprobe/core/arrays.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/klass.h>
#include "directoryscan.h"

namespace toolbelt {
namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;
using directoryscan::data;

// The cursor and the owner are read and assigned as members of the object, so that a subclass
// may make them properties of its own; the list itself is worked on in place.
const core::Symbol& recno() {
  static const core::Symbol name("recno");
  return name;
}

const core::Symbol& oParent() {
  static const core::Symbol name("oParent");
  return name;
}

Value elementAtCursor(ObjectView self) {
  return data(self).array().at(self.get(recno()).toInt());
}

// The cursor starts at 0, which goBack and goForward treat as no position.
Value init(ObjectView self, Args& a) {
  self.set(oParent(), a.get(1));
  data(self) = core::Array();
  self.set(recno(), 0);
  return self;
}

// The list becomes NIL rather than an empty array; owner and cursor keep their values.
Value destroy(ObjectView self, Args&) {
  data(self) = Value();
  return self;
}

Value parent(ObjectView self, Args&) {
  return self.get(oParent());
}

Value count(ObjectView self, Args&) {
  return core::LEN(data(self));
}

Value items(ObjectView self, Args&) {
  return data(self);
}

// With three elements, item(0), item(4) and item("2") give NIL; only numeric positions from 1 to
// count read an element.
Value item(ObjectView self, Args& a) {
  const Value& nPos = a.get(1);
  if (nPos.isNumeric() && nPos >= Value(1) && nPos <= core::LEN(data(self))) {
    return data(self).array().at(nPos.toInt());
  }
  return Value();
}

// Both steps run: from no position (0 or NIL) the first goBack lands on count - 1.
Value goBack(ObjectView self, Args&) {
  if (core::EMPTY(self.get(recno()))) self.set(recno(), core::LEN(data(self)));
  self.set(recno(), self.get(recno()) - Value(1));
  // From position 1 the step gives 0 and this clamp restores 1, so goBack at the start stays on
  // the first element.
  if (self.get(recno()) < Value(1)) self.set(recno(), 1);
  return elementAtCursor(self);
}

// Both steps run: from no position (0 or NIL) the first goForward lands on position 2.
Value goForward(ObjectView self, Args&) {
  if (core::EMPTY(self.get(recno()))) self.set(recno(), 1);
  self.set(recno(), self.get(recno()) + Value(1));
  const Value last = core::LEN(data(self));
  // With count 3 and the cursor on 3, the step gives 4 and this clamp restores 3.
  if (self.get(recno()) > last) self.set(recno(), last);
  return elementAtCursor(self);
}

Value lastItem(ObjectView self, Args&) {
  return core::ATAIL(data(self));
}

// The cursor goes to the end, unless the element two places before the end is the value just
// added.
Value add(ObjectView self, Args& a) {
  const Value added = core::AADD(data(self), a.get(1), a.get(2));
  const std::int64_t last = core::LEN(data(self)).toInt();
  // With {x, y} and x added, last is 3 and position 1 holds x, so the cursor stays where it was;
  // with fewer than three elements it always moves to the end.
  if (!(last - 2 > 0 && data(self).array().at(last - 2) == a.get(1))) self.set(recno(), last);
  return added;
}

Value del(ObjectView self, Args& a) {
  const Value& nPos = a.get(1);
  // Position 0 or one past count changes nothing and gives 0; a removal puts the cursor on the new
  // last element.
  if (nPos != Value(0) && nPos <= core::LEN(data(self))) {
    const Value removed = core::AREMOVE(data(self), nPos, a.get(2));
    self.set(recno(), core::LEN(data(self)));
    return removed;
  }
  return 0;
}

Value reset(ObjectView self, Args&) {
  // Only the list is replaced; recno keeps its value.
  data(self) = core::Array();
  return self;
}

Value sort(ObjectView self, Args& a) {
  const Value& order = a.get(1);
  // Without a block in argument 1 nothing is sorted and the object itself returns.
  if (!order.isBlock()) return self;
  return core::ASORT(data(self), a.get(2), a.get(3), order);
}

Value scan(ObjectView self, Args& a) {
  return core::ASCAN(data(self), a.get(1), a.get(2), a.get(3));
}

Value evalList(ObjectView self, Args& a) {
  core::AEVAL(data(self), a.get(1), a.get(2), a.get(3), a.get(4));
  return self;
}

Value clone(ObjectView self, Args&) {
  return core::ACLONE(data(self));
}

Value peek(ObjectView self, Args& a) {
  // scan goes through send so that a subclass's own scan decides the position; 0 gives NIL.
  const Value found = self.send("scan", a.get(1), a.get(2), a.get(3));
  return found == Value(0) ? Value() : data(self).array().at(found.toInt());
}

Value initClass(ObjectView self, Args&) {
  return self;
}

}  // namespace

Value OOARRAYSERVICE() {
  return core::defineClass("ooArrayService", [](core::ClassBuilder& c) {
    c.var("oParent", core::Vis::Protected);
    c.var("aData", core::Vis::Exported);
    c.var("recno", core::Vis::Exported);
    c.method("init", init);
    c.method("destroy", destroy);
    c.method("parent", parent, core::Sync);
    c.method("count", count, core::Sync);
    c.method("items", items, core::Sync);
    c.method("item", item, core::Sync);
    c.method("goBack", goBack, core::Sync);
    c.method("goForward", goForward, core::Sync);
    c.method("lastItem", lastItem, core::Sync);
    c.method("add", add, core::Sync);
    c.method("del", del, core::Sync);
    c.method("reset", reset, core::Sync);
    c.method("sort", sort, core::Sync);
    c.method("directory", directoryscan::directory, core::Sync);
    c.method("directorySub", directoryscan::directorySub);
    c.method("excludedItem", directoryscan::excludedItem, core::Sync);
    c.method("scan", scan, core::Sync);
    c.method("evalList", evalList, core::Sync);
    c.method("clone", clone, core::Sync);
    c.method("peek", peek, core::Sync);
    c.classMethod("initClass", initClass);
  });
}

}  // namespace toolbelt
