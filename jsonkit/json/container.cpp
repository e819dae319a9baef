// JSON_Container: the object type of JSON objects, with properties found by a hash of the key.
#include "container.h"

#include <mutex>

#include "core/activation.h"
#include "core/arrays.h"
#include "jsonkit/json.h"
#include "property_table.h"
#include "string_literal.h"
#include "writer.h"

namespace jsonkit {

namespace {

using core::Args;
using core::Object;
using core::Value;

Value& collectedSlot(const Object& self) { return self.ivar("m_unserialize_info"); }

// Pairs list up (first with second, ...) through set_prop, dropping a trailing key without value.
template <class SetProp>
void pairUp(const std::vector<Value>& list, SetProp&& setProp) {
  const std::size_t n = list.size() & ~std::size_t{1};
  for (std::size_t i = 0; i < n; i += 2) setProp(keyText(list[i]), list[i + 1]);
}

void appendBody(std::string& out, const Object& self) {
  out.push_back('{');
  PropertyTable table(self);
  // By position, re-reading the size: a value's json_escape_self may add properties to us.
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Value pair = table.pairs()[i];
    if (i > 0) out.push_back(',');
    literal::appendQuoted(out, keyText(pair.array().at(1)).str());
    out.push_back(':');
    writer::append(out, pair.array().at(2));
  }
  out.push_back('}');
}

Value init(Object& self, Args&) {
  self.ivar("m_json_props") = core::Array();
  self.ivar("m_json_hashlist") = core::Array();
  self.ivar("m_json_index") = Value();
  return Value(self);
}

Value setProp(Object& self, Args& a) {
  PropertyTable(self).set(a[1], a[2]);
  return Value();
}

Value getProp(Object& self, Args& a) { return PropertyTable(self).get(a[1]); }

Value setNoIVar(Object& self, Args& a) { return self.send("set_prop", a[1], a[2]); }

Value getNoIVar(Object& self, Args& a) { return self.send("get_prop", a[1]); }

Value toArray(Object& self, Args& a) {
  // Under the lock, unlike the other reader steps: copying the list while another thread adds
  // to it would read freed memory.
  std::lock_guard lock(self.syncLock());
  PropertyTable table(self);
  a[1] = Value(table.hashText());
  return core::ACLONE(self.ivar("m_json_props"));
}

Value unserializeStep(Object& self, Args& a) {
  Value& info = collectedSlot(self);
  if (info.isNil()) info = core::Array();
  info.array().add(a[1]);
  return Value(self);
}

Value onUnserializePop(Object& self, Args&) {
  Value info = collectedSlot(self);
  if (info.isNil() || info.array().empty()) return Value();
  pairUp(info.array().items(),
         [&](const Value& key, const Value& value) { self.send("set_prop", key, value); });
  collectedSlot(self) = Value();
  return Value(self);
}

Value escapeSelf(Object& self, Args&) {
  std::string out;
  appendBody(out, self);
  return Value(std::move(out));
}

// m_json_hash: the 4-byte-per-key hash string, kept as a list of numbers so that adding a key
// does not copy the string.
Value hashProperty(Object& self, Args& a) {
  PropertyTable table(self);
  if (a.count() == 0) return Value(table.hashText());
  table.assignHashText(a[1].str());
  return a[1];
}

Value initClass(Object& self, Args&) { return Value(self); }

}  // namespace

Value JSON_CONTAINER() {
  static const Value cls = core::defineClass("JSON_Container", [](core::ClassBuilder& c) {
    c.var("m_json_props", core::Vis::Protected);
    c.method("m_json_hash", hashProperty, core::Access | core::Assign | core::Sync,
             core::Vis::Protected);
    c.var("m_unserialize_info", core::Vis::Protected);
    c.var("m_json_hashlist", core::Vis::Hidden);
    c.var("m_json_index", core::Vis::Hidden);
    c.method("_toarray", toArray);
    c.method("m_unserialize_step", unserializeStep);
    c.method("m_on_unserialize_pop", onUnserializePop);
    c.method("json_escape_self", escapeSelf, core::Sync);
    c.method("init", init);
    c.method("set_prop", setProp, core::Sync);
    c.method("get_prop", getProp, core::Sync);
    c.method("SetNoIVar", setNoIVar);
    c.method("GetNoIVar", getNoIVar);
    c.classMethod("INITCLASS", initClass);
  });
  return cls;
}

namespace container {

const core::ClassRep& classRep() {
  static const core::ClassRep& rep = JSON_CONTAINER().object().classRep();
  return rep;
}

Object make() { return JSON_CONTAINER().send("new").object(); }

bool writesAsContainer(const Object& o) {
  const std::string_view name = o.className();
  return name == "JSON_Container" || name == "ooJsonContainer";
}

void appendJson(std::string& out, const Object& c) {
  core::Activation act("JSON_Container:json_escape_self", &classRep());
  std::lock_guard lock(c.syncLock());
  appendBody(out, c);
}

void adoptCollected(const Object& c, std::vector<Value>& list) {
  core::Activation act("JSON_Container:m_on_unserialize_pop", &classRep());
  std::lock_guard lock(c.syncLock());
  PropertyTable table(c);
  table.reserve(list.size() / 2);
  pairUp(list, [&](const Value& key, const Value& value) { table.set(key, value); });
  list.clear();
}

void keepCollected(const Object& c, std::vector<Value>& list) {
  if (list.empty()) return;
  core::Activation act("JSON_Container:m_unserialize_step", &classRep());
  collectedSlot(c) = core::Array(std::move(list));
}

}  // namespace container

}  // namespace jsonkit
