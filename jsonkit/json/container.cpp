// JSON_Container: the object type of JSON objects, with properties found by a hash of the key.
#include "container.h"

#include <memory>
#include <mutex>
#include <optional>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/arrays.h>
#include "core_internal/class_shortcuts.h"
#include "core_internal/views.h"
#include <rigprobe/jsonkit/json.h>
#include "key_hash.h"
#include "memory_guard.h"
#include "property_table.h"
#include "sent_members.h"
#include "writer.h"

namespace jsonkit {

namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

const core::Symbol& collectedName() {
  static const core::Symbol name("m_unserialize_info");
  return name;
}

const core::Symbol& setPropName() {
  static const core::Symbol name("set_prop");
  return name;
}

// Pairs list up (first with second, ...) through set_prop, dropping a trailing key without value.
template <class SetProp>
void pairUp(const core::ArrayItems& list, SetProp&& setProp) {
  const std::size_t n = list.size() & ~std::size_t{1};
  for (std::size_t i = 0; i < n; i += 2) setProp(keyText(list[i]), list[i + 1]);
}

// The methods reach m_json_props and m_json_hash through the object: where the class answers
// them with JSON_Container's own properties, the property table is those members and is used
// directly; a subclass that answers them itself is sent to (sent_members.h).

// An empty container: the property table makes its arrays with the first property.
Value init(ObjectView self, Args&) {
  core::nativeState<ContainerState>(self).clear();
  if (sent::applies(self)) sent::init(self);
  return Value(self);
}

Value setProp(ObjectView self, Args& a) {
  if (sent::applies(self)) {
    sent::set(self, a[1], a[2]);
  } else {
    PropertyTable(self).set(a[1], a[2]);
  }
  return Value();
}

Value getProp(ObjectView self, Args& a) {
  return sent::applies(self) ? sent::get(self, a[1]) : PropertyTable(self).get(a[1]);
}

Value setNoIVar(ObjectView self, Args& a) {
  return self.send(setPropName(), a[1], a[2]);
}

Value getNoIVar(ObjectView self, Args& a) {
  static const core::Symbol getProp("get_prop");
  return self.send(getProp, a[1]);
}

Value toArray(ObjectView self, Args& a) {
  // Under the lock, unlike the other reader steps: copying the list while another thread adds
  // to it would read freed memory.
  std::lock_guard lock(self.syncLock());
  if (sent::applies(self)) return sent::toArray(self, a[1]);
  PropertyTable table(self);
  a[1] = Value(table.hashText());
  std::vector<Value> copy;
  copy.reserve(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Value& v = table.value(i);
    copy.emplace_back(core::Array{table.key(i), v.isArray() ? core::ACLONE(v) : v});
  }
  return Value(core::Array(std::move(copy)));
}

Value unserializeStep(ObjectView self, Args& a) {
  Value info = self.get(collectedName());
  if (info.isNil()) {
    info = core::Array();
    self.set(collectedName(), info);
  }
  info.array().add(a[1]);
  return Value(self);
}

Value onUnserializePop(ObjectView self, Args&) {
  const Value info = self.get(collectedName());
  if (info.isNil() || info.array().empty()) return Value();
  pairUp(core::ArrayView(info).items(),
         [&](const Value& key, const Value& value) { self.send(setPropName(), key, value); });
  self.set(collectedName(), Value());
  return Value(self);
}

Value escapeSelf(ObjectView self, Args&) {
  if (sent::applies(self)) return sent::text(self);
  core::TextBuffer out;
  writer::appendContainerText(out, self);
  return out.take();
}

// m_json_props: the list of pairs {key, value}; made when first asked for (see PropertyTable).
Value pairsProperty(ObjectView self, Args& a) {
  PropertyTable table(self);
  if (a.count() == 0) return table.pairs();
  table.assignPairs(a[1]);
  return a[1];
}

// m_json_hash: the 4-byte-per-key hash string, kept as a list of numbers so that adding a key
// does not copy the string.
Value hashProperty(ObjectView self, Args& a) {
  PropertyTable table(self);
  if (a.count() == 0) return Value(table.hashText());
  table.assignHashText(a[1].str());
  return a[1];
}

// m_unserialize_info: the keys and values collected so far; kept with the properties' rarer
// parts, as few containers ever collect.
Value collectedProperty(ObjectView self, Args& a) {
  ContainerState& state = core::nativeState<ContainerState>(self);
  std::lock_guard lock(self.syncLock());  // the rarer parts live with the properties
  if (a.count() == 0) return state.rare() ? state.rare()->collected : Value();
  state.rareParts().collected = a[1];
  return a[1];
}

Value initClass(ObjectView self, Args&) {
  return Value(self);
}

}  // namespace

Value JSON_CONTAINER() {
  static const Value cls = core::defineClass("JSON_Container", [](core::ClassBuilder& c) {
    constexpr unsigned kProperty = core::Access | core::Assign | core::Sync;
    c.method("m_json_props", guardedMethod("m_json_props", pairsProperty), kProperty,
             core::Vis::Protected);
    c.method("m_json_hash", guardedMethod("m_json_hash", hashProperty), kProperty,
             core::Vis::Protected);
    c.method("m_unserialize_info", guardedMethod("m_unserialize_info", collectedProperty),
             core::Access | core::Assign, core::Vis::Protected);
    core::declareNativeState<ContainerState>(c);
    c.method("_toarray", guardedMethod("_toarray", toArray));
    c.method("m_unserialize_step", guardedMethod("m_unserialize_step", unserializeStep));
    c.method("m_on_unserialize_pop", guardedMethod("m_on_unserialize_pop", onUnserializePop));
    // Not SYNC: it takes the lock itself, only while it reads the properties, so that writing a
    // nested container never waits for that container's lock while holding this one's.
    c.method("json_escape_self", guardedMethod("json_escape_self", escapeSelf));
    c.method("init", guardedMethod("init", init));
    c.method("set_prop", guardedMethod("set_prop", setProp), core::Sync);
    c.method("get_prop", guardedMethod("get_prop", getProp), core::Sync);
    c.method("SetNoIVar", guardedMethod("SetNoIVar", setNoIVar));
    c.method("GetNoIVar", guardedMethod("GetNoIVar", getNoIVar));
    c.classMethod("INITCLASS", initClass);
  });
  return cls;
}

namespace container {

const core::ClassRep& classRep() {
  static const core::ClassRep& rep = JSON_CONTAINER().object().classRep();
  return rep;
}

namespace {

// make () and its state.
Object madeWithRoom(std::size_t properties, ContainerState*& state) {
  // What new gives: init leaves every member NIL, as a bare instance has them. Room for the
  // properties follows the state, whose property store ends it.
  constexpr std::size_t kInlineUpTo = 16;  // larger objects gain nothing by one allocation less
  const bool inlined = properties > 0 && properties <= kInlineUpTo;
  const std::size_t room =
      inlined ? properties * PropertyStore::kBytesPerInlineProperty - PropertyStore::kOwnInlineBytes
              : 0;
  Object o = core::bareInstance(classRep(), room);
  // The class's own instance: its state is a ContainerState, which needs no asking.
  state = static_cast<ContainerState*>(core::detail::nativeStateOf(o));
  if (inlined &&
      reinterpret_cast<const unsigned char*>(state) + sizeof(ContainerState) == state->flat.end()) {
    state->flat.extendInline(properties);
  }
  return o;
}

}  // namespace

Object make(std::size_t properties) {
  ContainerState* state = nullptr;
  return madeWithRoom(properties, state);
}

Object madeOf(std::span<Value> list, std::span<const std::uint32_t> keyHashes,
              bool keysDistinct) {
  ContainerState* state = nullptr;
  Object o = madeWithRoom(list.size() / 2, state);
  PropertyTable(*state, true).adopt(list, keyHashes, keysDistinct);
  return o;
}

namespace {

// Up to this many properties a container needs no index (see property_table.cpp), and the
// reader's keys are checked against each other by their hashes, one pair after the other.
constexpr std::size_t kTakenUpTo = 64;

// Up to this many properties, keys without their hashes are told apart by their texts.
constexpr std::size_t kComparedUpTo = 8;

// Whether no two of the keys at the even positions of keyHashes share a hash: keys of different
// hashes name different properties.
bool hashesDiffer(const std::uint32_t* keyHashes, std::size_t count) noexcept {
  for (std::size_t i = 1; i < count; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (keyHashes[2 * i] == keyHashes[2 * j]) return false;
    }
  }
  return true;
}

// Whether no two of the keys (strings) at the even positions of list name the same property.
bool keysDiffer(const Value* list, std::size_t count) {
  for (std::size_t i = 1; i < count; ++i) {
    const std::string_view key = list[2 * i].str();
    for (std::size_t j = 0; j < i; ++j) {
      if (sameKey(list[2 * j].str(), key)) return false;
    }
  }
  return true;
}

}  // namespace

Value read(Value* list, const std::uint32_t* keyHashes, std::size_t n, bool keysDistinct,
           bool hashed) {
  const std::size_t count = n / 2;
  const bool even = n % 2 == 0;
  // Keys that came without their hashes are told apart by their texts in a small object; any
  // other gets its hashes now.
  std::vector<std::uint32_t> made;
  if (!hashed) {
    if (even && count <= kComparedUpTo && (keysDistinct || keysDiffer(list, count))) {
      keysDistinct = true;
    } else {
      made.resize(n);
      for (std::size_t i = 0; i + 1 < n; i += 2) made[i] = keyHash(list[i].str());
      keyHashes = made.data();
      hashed = true;
    }
  }
  if (even && count <= kTakenUpTo && (keysDistinct || hashesDiffer(keyHashes, count))) {
    // Each key a property of its own, in order.
    ContainerState* state = nullptr;
    Object o = madeWithRoom(count, state);
    state->flat.take(list, hashed ? keyHashes : nullptr, count);
    return Value(std::move(o));
  }
  Object o =
      madeOf(std::span<Value>(list, n), std::span<const std::uint32_t>(keyHashes, n), keysDistinct);
  std::destroy_n(list, n);  // moved from, and the keys of properties named again
  return Value(std::move(o));
}

bool writesAsContainer(core::ObjectView o) {
  static const core::Symbol escapeSelfName("json_escape_self");
  const core::ClassRep& cls = classRep();
  if (&o.classRep() == &cls) return !o.isClassObject();
  return core::methodOwner(o, escapeSelfName) == &cls && !sent::applies(o);
}

void adoptCollected(core::ObjectView c, std::span<Value> list,
                    std::span<const std::uint32_t> keyHashes, bool keysDistinct) {
  // No lock: the reader's containers are its own until the document is returned. Nothing here
  // raises but std::bad_alloc, which ends the reading: no activation needs to show the step.
  PropertyTable(c).adopt(list, keyHashes, keysDistinct);
}

void keepCollected(ObjectView c, std::vector<Value>& list) {
  if (list.empty()) return;
  core::nativeState<ContainerState>(c).rareParts().collected = core::Array(std::move(list));
}

}  // namespace container

}  // namespace jsonkit
