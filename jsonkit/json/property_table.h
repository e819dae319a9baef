// The properties of a JSON_Container: the ordered pair list {key, value}, the hash of each key in
// the same order, and, once a container grows past a few properties, an open-addressing index
// from hash to position so that finding a property costs the same for 10 and 100,000 keys.
//
// A table works on the container's slots in place. Its user runs as a method of JSON_Container
// (the slots are not visible otherwise) and holds the container's SYNC lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace jsonkit {

class PropertyTable {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit PropertyTable(const core::Object& container);

  std::size_t size() const noexcept { return pairs_.size(); }
  // The pairs {key, value} in insertion order.
  const std::vector<core::Value>& pairs() const noexcept { return pairs_; }

  // Adds the property at the end, or replaces the value of the one with the same key hash in
  // place; its position and its first key text stay.
  void set(const core::Value& key, core::Value value);
  // The value of the property with the key's hash, NIL when there is none.
  core::Value get(const core::Value& key) const;
  void reserve(std::size_t n);

  // The hashes as the 4-byte-per-key string (least significant byte first), and back.
  std::string hashText() const;
  void assignHashText(std::string_view text);

 private:
  std::size_t find(std::uint32_t hash) const noexcept;
  void indexPosition(std::size_t pos);
  void rebuildIndex();

  std::vector<core::Value>& pairs_;
  std::vector<core::Value>& hashes_;  // integral numerics, one per pair
  core::Value& index_;                // NIL while small; else an array of position + 1 (0 free)
};

// The key text of a key that may not be a character value (a number or a logical read in key
// position): strings as they are, numerics by VAR2CHAR, logicals as true and false, dates by
// DTOS; "" for anything else.
core::Value keyText(const core::Value& key);

}  // namespace jsonkit
