// The properties of a JSON_Container and how they are kept.
//
// Properties are kept flat in the container's native state (see property_store.h), which no
// member, subclass or code block reaches. The list of pairs {key, value} that the container's
// m_json_props member shows is made the first time someone asks for it, and the hashes then move
// to a list of their own, in the same order; from then on the container keeps that list and works
// on it in place, so changes made through it are seen. Once a container grows past a few dozen
// properties, an open-addressing index to the positions is added, probed by a keyed hash of the
// key text, so that finding a property costs the same for 10 and 100,000 keys, whatever keys a
// document chose. A property is found when its key text is the same (see key_hash.h).
//
// Once a subclass holds the list of pairs it may change it in place, and it may assign either
// member at any time, in either order. The index therefore remembers what it was built from: the
// number of the members' assignment it saw (every assignment of m_json_props or m_json_hash
// counts one up), the number of pairs and the number of hashes. A lookup that finds any of these
// changed builds the index anew from the members as they stand, so only the first lookup after a
// change pays. Flat properties change only through this table, which keeps the index in step.
// A position the index gives is always checked against the hash and the key found there, so an
// index can miss but never hand out another key's property.
//
// A table's user holds the container's SYNC lock. Every access goes through the state again, so
// code that changed the container meanwhile (a caller's json_escape_self run while a value is
// written) is seen at the next access.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <rigprobe/core/value.h>
#include "core_internal/native_state.h"
#include "property_store.h"

namespace jsonkit {

// What a container keeps of its properties. What only containers of more than a few dozen
// properties need, those whose pairs were asked for, or those the reader left unclosed, is kept
// apart, so that the small objects documents are full of stay small.
struct ContainerState : core::NativeState {
  // Once the pairs were asked for: they and their hashes, in the same order, and the
  // assignments of the members so far.
  struct Listed {
    core::Value pairs;  // an array of arrays {key, value}
    std::vector<std::uint32_t> hashes;
    std::uint32_t assignments = 0;
  };
  // While there are more than a few dozen hashes: position + 1 by hash, 0 for a free slot, and
  // what the index was built from.
  struct Index {
    std::unique_ptr<std::uint32_t[]> slots;
    std::uint32_t size = 0;
    std::uint32_t assignments = 0;
    std::size_t pairs = 0;
    std::size_t hashes = 0;
  };
  struct Rare {
    std::unique_ptr<Listed> listed;  // once the pairs were asked for
    std::unique_ptr<Index> index;
    core::Value collected;  // m_unserialize_info
  };

  // Its own constructor, so that making the state does not first zero the inline room.
  ContainerState() noexcept {}
  ~ContainerState() { delete rare(); }

  // The rarer parts, null until first needed; kept by the property store as its extra pointer,
  // so that a container without them carries no pointer to them. Reached under the container's
  // lock, or before the container is shared.
  Rare* rare() const noexcept { return static_cast<Rare*>(flat.extra()); }
  Rare& rareParts() {
    if (Rare* r = rare()) return *r;
    auto fresh = std::make_unique<Rare>();
    flat.setExtra(fresh.get());
    return *fresh.release();
  }
  Listed* listed() const noexcept {
    const Rare* r = rare();
    return r ? r->listed.get() : nullptr;
  }
  Index* index() const noexcept {
    const Rare* r = rare();
    return r ? r->index.get() : nullptr;
  }

  // The assignments of the members so far.
  std::uint32_t assignments() const noexcept {
    const Listed* l = listed();
    return l ? l->assignments : 0;
  }

  // Drops the properties; m_unserialize_info stays.
  void clear() noexcept {
    flat.clear();
    if (Rare* r = rare()) {
      r->listed.reset();
      r->index.reset();
    }
  }

  PropertyStore flat;  // until the pairs were asked for; last, so that room after the state
                       // extends its own
};

class PropertyTable {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit PropertyTable(core::ObjectView container);
  // The table of a state at hand; ownClass as ownClass () tells it.
  PropertyTable(ContainerState& state, bool ownClass) noexcept
      : state_(state), ownClass_(ownClass) {}

  // Whether the container is an instance of JSON_Container itself, not of a subclass.
  bool ownClass() const { return ownClass_; }

  // Whether the properties are kept flat, as this library made them; otherwise a subclass was
  // handed the list of pairs and may have changed it in any way.
  bool flat() const { return !state_.listed(); }
  // The properties when they are kept flat, else null.
  const PropertyStore* flatStore() const { return flat() ? &state_.flat : nullptr; }

  std::size_t size() const { return flat() ? state_.flat.size() : pairCount(); }
  const core::Value& key(std::size_t pos) const {
    return flat() ? state_.flat[pos].key : pairKey(pos);
  }
  core::Value& value(std::size_t pos) {
    if (flat()) {
      if (pos >= state_.flat.size()) noProperty(pos);
      return state_.flat[pos].value;
    }
    return pairValue(pos);
  }

  // Whether the property at pos (below size ()) can be read: always, unless a subclass made the
  // element of the list of pairs there something else than a pair. rawPair is that element, and
  // raiseBrokenPair raises the failure that reading it gives; neither raises on its own, so a
  // writer can check under the lock and fail after giving it back.
  bool isPair(std::size_t pos) const { return flat() || listedIsPair(pos); }
  core::Value rawPair(std::size_t pos) const;
  [[noreturn]] static void raiseBrokenPair(const core::Value& pair, std::size_t pos);

  // Adds the property at the end, or replaces the value of the one with the same key (equal
  // without regard to case) in place; its position and its first key text stay.
  void set(const core::Value& key, core::Value value);
  // The value of the property with the same key, NIL when there is none.
  core::Value get(const core::Value& key);

  // Sets the properties of an empty container from keys and values read in order (key, value,
  // ...), as set_prop would one by one; keyHashes[i] is the hash of the key list[i] (at even
  // i). The values are moved out of list. keysDistinct: no two keys name the same property, so
  // none needs looking up.
  void adopt(std::span<core::Value> list, std::span<const std::uint32_t> keyHashes,
             bool keysDistinct = false);

  // The pairs {key, value} in insertion order, kept from now on; and their replacement.
  core::Value pairs();
  void assignPairs(const core::Value& pairs);

  // The hashes as the 4-byte-per-key string (least significant byte first), and back.
  std::string hashText() const;
  void assignHashText(std::string_view text);

 private:
  [[noreturn]] static void noProperty(std::size_t pos);

  std::size_t hashCount() const;
  std::uint32_t hashAt(std::size_t pos) const;
  // The first position whose hash is hash and whose key is the same as key, or npos.
  std::size_t find(std::uint32_t hash, std::string_view key);
  bool keyAtIs(std::size_t pos, std::string_view key) const;
  // find () over flat properties, by scanning their hashes.
  std::size_t scanFlat(std::uint32_t hash, std::string_view key) const;
  std::size_t pairCount() const;
  core::Array pairAt(std::size_t pos) const;
  const core::Value& rawPairRef(std::size_t pos) const;
  bool listedIsPair(std::size_t pos) const;
  const core::Value& pairKey(std::size_t pos) const;
  core::Value& pairValue(std::size_t pos) const;
  void append(core::Value key, std::uint32_t hash, core::Value value);
  void afterAppend();
  // Whether the index was built from the members as they stand.
  bool indexCurrent() const;
  void indexPosition(std::size_t pos);
  void noteIndexed();
  void rebuildIndex();

  ContainerState& state_;
  const bool ownClass_;
};

// The key text of a key that may not be a character value (a number or a logical read in key
// position): strings as they are, numerics by VAR2CHAR, logicals as true and false, dates by
// DTOS; "" for anything else.
core::Value keyText(const core::Value& key);

}  // namespace jsonkit
