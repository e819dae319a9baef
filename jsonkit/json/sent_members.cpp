/*
 * Reads and assigns m_json_props and m_json_hash by sending to the object on every call, for
 * classes that answer either member with a method of their own. A lookup fetches both members
 * afresh, scans the hash string four bytes per position and confirms a hash match by the key text.
 * set either replaces the value in place or appends the hash and then the pair. No index is kept,
 * so a lookup costs time in proportion to the number of hashes.
 */
#include "sent_members.h"

#include <cstdint>
#include <string>

#include "container.h"
#include "container_text.h"
#include <rigprobe/core/arrays.h>
#include "core_internal/class_shortcuts.h"
#include "key_hash.h"
#include "property_table.h"
#include "writer.h"

namespace jsonkit::sent {

namespace {

using core::ObjectView;
using core::Value;

const core::Symbol& pairsName() {
  static const core::Symbol name("m_json_props");
  return name;
}

const core::Symbol& hashName() {
  static const core::Symbol name("m_json_hash");
  return name;
}

constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Reads the 4 bytes at 4*pos with the least significant byte first: bytes 01 02 03 04 give
// 0x04030201.
std::uint32_t hashAt(std::string_view hashes, std::size_t pos) {
  std::uint32_t v = 0;
  for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(hashes[4 * pos + b]);
  return v;
}

// The key of pair pos (0-based); a list that holds no pair there is a value-core failure.
Value keyAt(const Value& pairs, std::size_t pos) {
  // The list and each pair are 1-based, so pair pos sits at pos + 1 and its key at 1.
  return pairs.array().at(static_cast<std::int64_t>(pos + 1)).array().at(1);
}

std::size_t find(const Value& pairs, const Value& hashes, std::uint32_t hash,
                 std::string_view key) {
  // A hash member that is not a string matches nothing; trailing bytes short of a whole hash are
  // ignored by the division.
  const std::string_view h = hashes.isString() ? hashes.str() : std::string_view();
  for (std::size_t pos = 0; pos < h.size() / 4; ++pos) {
    if (hashAt(h, pos) != hash) continue;
    const Value k = keyAt(pairs, pos);
    // A key that is not a string is compared by its key text, as set stores it.
    if (sameKey(k.isString() ? k.str() : keyText(k).str(), key)) return pos;
  }
  return npos;
}

// The list as the property text reads it.
class Pairs {
 public:
  explicit Pairs(Value pairs) : pairs_(std::move(pairs)) {}
  // A list that is not an array reads as empty, so the text is written with no properties.
  std::size_t size() const { return pairs_.isArray() ? pairs_.array().size() : 0; }
  const Value& key(std::size_t pos) const { return pair(pos).at(1); }
  Value& value(std::size_t pos) { return pair(pos).at(2); }

 private:
  // The list keeps the pair alive.
  core::Array pair(std::size_t pos) const {
    return pairs_.array().at(static_cast<std::int64_t>(pos + 1)).array();
  }
  Value pairs_;
};

}  // namespace

bool applies(ObjectView c) {
  const core::ClassRep& cls = container::classRep();
  // JSON_Container itself never takes this path, even though it owns both methods.
  if (&c.classRep() == &cls) return false;
  return core::methodOwner(c, pairsName()) != &cls || core::methodOwner(c, hashName()) != &cls;
}

void init(ObjectView c) {
  c.set(pairsName(), core::Array());
  c.set(hashName(), "");
}

void set(ObjectView c, const Value& key, const Value& value) {
  const Value text = keyText(key);
  const std::uint32_t hash = keyHash(text.str());
  const Value hashes = c.get(hashName());
  const Value pairs = c.get(pairsName());
  const std::size_t pos = find(pairs, hashes, hash, text.str());
  if (pos != npos) {
    // Replacing in place keeps the position and the first key text of the property.
    pairs.array().at(static_cast<std::int64_t>(pos + 1)).array().at(2) = value;
    return;
  }
  core::Array list = pairs.array();  // a list that is no array fails before anything changes
  std::string appended = hashes.isString() ? hashes.string() : std::string();
  // Appends the hash least significant byte first, matching hashAt.
  for (int shift = 0; shift < 32; shift += 8) appended.push_back(static_cast<char>(hash >> shift));
  c.set(hashName(), Value(std::move(appended)));
  list.add(core::Array{text, value});
}

Value get(ObjectView c, const Value& key) {
  const Value text = key.isString() ? key : keyText(key);
  const Value pairs = c.get(pairsName());
  // The hash is taken of the same text that find compares, so a non-string key such as a number
  // finds the entry that set stored under its key text.
  const std::size_t pos = find(pairs, c.get(hashName()), keyHash(text.str()), text.str());
  if (pos == npos) return Value();
  return pairs.array().at(static_cast<std::int64_t>(pos + 1)).array().at(2);
}

Value toArray(ObjectView c, Value& hash) {
  hash = c.get(hashName());
  return core::ACLONE(c.get(pairsName()));
}

Value text(ObjectView c) {
  core::TextBuffer out;
  Pairs pairs(c.get(pairsName()));
  container::appendText(out, pairs,
                        [](core::TextBuffer& o, const Value& v) { writer::append(o, v); });
  return out.take();
}

}  // namespace jsonkit::sent
