// The properties of a JSON_Container and how they are kept.
//
// Properties are kept flat, key, value and key hash one after the other in one array, so a
// property costs three value cells and no array of its own. The list of pairs {key, value} that
// the container's m_json_props member shows is made the first time someone asks for it (and the
// hashes then move to a list of their own, in the same order); from then on the container keeps
// that list and works on it in place, so changes made through it are seen. Once a container
// grows past a few dozen properties, an open-addressing index from hash to position is added, so
// that finding a property costs the same for 10 and 100,000 keys. The hash only narrows the search:
// a property is found when its key text is the same (see key_hash.h).
//
// A table works on the container's native state in place, which no member, subclass or code
// block reaches. Its user holds the container's SYNC lock. The table reaches the elements of the
// arrays in the state without taking references of its own; code
// that may have changed the container meanwhile (a caller's json_escape_self run while a value
// is written) is followed by refresh().
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "core_internal/native_state.h"

namespace jsonkit {

// The arrays a container keeps its properties in, each NIL or an array (see PropertyTable).
struct ContainerState : core::NativeState {
  core::Value flat;    // key, value, hash, ... while the pairs were never asked for
  core::Value pairs;   // the pairs once asked for; else NIL
  core::Value hashes;  // with the pairs: their integral hashes, in the same order
  core::Value index;   // while there are more than a few dozen hashes: position + 1 (0 free)
};

class PropertyTable {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit PropertyTable(core::ObjectView container);

  // Whether the container is an instance of JSON_Container itself, not of a subclass.
  bool ownClass() const { return ownClass_; }

  // Whether the properties are kept flat, as this library made them; otherwise a subclass was
  // handed the list of pairs and may have changed it in any way.
  bool flat() const { return items(flat_) != nullptr; }

  std::size_t size() const {
    if (const auto* f = items(flat_)) return f->size() / kStride;
    return pairCount();
  }
  const core::Value& key(std::size_t pos) const {
    if (const auto* f = items(flat_)) return (*f)[kStride * pos];
    return pairKey(pos);
  }
  core::Value& value(std::size_t pos) {
    auto* f = items(flat_);
    if (f && kStride * pos + 1 < f->size()) return (*f)[kStride * pos + 1];
    return pairValue(pos);
  }

  // Picks up the container's arrays again after code that may have replaced them.
  void refresh();

  // Adds the property at the end, or replaces the value of the one with the same key (equal
  // without regard to case) in place; its position and its first key text stay.
  void set(const core::Value& key, core::Value value);
  // The value of the property with the same key, NIL when there is none.
  core::Value get(const core::Value& key);

  // Sets the properties of an empty container from keys and values read in order (key, value,
  // ...), as set_prop would one by one; keyHashes[i] is the hash of the key list[i] (at even
  // i). The values are moved out of list.
  void adopt(std::span<core::Value> list, std::span<const std::uint32_t> keyHashes);

  // The pairs {key, value} in insertion order, kept from now on; and their replacement.
  core::Value pairs();
  void assignPairs(const core::Value& pairs);

  // The hashes as the 4-byte-per-key string (least significant byte first), and back.
  std::string hashText() const;
  void assignHashText(std::string_view text);

 private:
  // A value of the container's state that holds NIL or an array, and the elements of the
  // array it holds, valid while the value holds that array.
  struct Part {
    core::Value* slot;
    bool followed = false;
    const void* array = nullptr;
    core::ArrayItems* items = nullptr;
  };

  PropertyTable(core::ObjectView container, ContainerState& state);

  // Cells of a property in the flat list: key, value, hash.
  static constexpr std::size_t kStride = 3;

  core::Value& slot(Part& part) const { return *part.slot; }
  // The elements of the part's array, null for NIL.
  core::ArrayItems* items(Part& part) const {
    if (!part.followed) follow(part);
    return part.items;
  }
  void follow(Part& part) const;
  void assign(Part& part, core::Value v);

  std::size_t hashCount() const;
  std::uint32_t hashAt(std::size_t pos) const;
  // The first position whose hash is hash and whose key is the same as key, or npos.
  std::size_t find(std::uint32_t hash, std::string_view key) const;
  bool keyAtIs(std::size_t pos, std::string_view key) const;
  std::size_t pairCount() const;
  core::Array pairAt(std::size_t pos) const;
  const core::Value& pairKey(std::size_t pos) const;
  core::Value& pairValue(std::size_t pos) const;
  void append(core::Value key, std::uint32_t hash, core::Value value);
  void afterAppend();
  void indexPosition(std::size_t pos);
  void rebuildIndex();

  const bool ownClass_;
  mutable Part flat_;
  mutable Part pairs_;
  mutable Part hashes_;
  mutable Part index_;
};

// The key text of a key that may not be a character value (a number or a logical read in key
// position): strings as they are, numerics by VAR2CHAR, logicals as true and false, dates by
// DTOS; "" for anything else.
core::Value keyText(const core::Value& key);

}  // namespace jsonkit
