// The keys of a document being read: one string per distinct key token, shared by every object
// that uses it, with its hash. Documents repeat their keys in every object, mostly in the same
// order, so each key remembers the key that followed it last time and the first key of the last
// object that stood under it: a reader that guesses from these and checks the guess against the
// text finds most keys without hashing them. Keys that are the same without regard to letter case
// (one property) share one entry as their property, by which an object's keys are checked for
// repeats in one step each.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "core_internal/shared_text.h"
#include "key_hash.h"
#include "token_value.h"

namespace jsonkit::reading {

// A key text as objects share it, with its hash.
struct Key {
  core::SharedText text;
  std::uint32_t hash;
};

class SharedKeys {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = 0;  // no key, and the place of the document's root

  SharedKeys() { clear(); }

  Key& operator[](Id id) noexcept { return entries_[id].key; }

  // The key whose token (quotation marks included) is token; raises std::bad_alloc only.
  Id of(std::string_view token) {
    const std::uint64_t hash = probeHash(token);  // documents choose their keys
    std::size_t i = hash & (slots_.size() - 1);
    for (; slots_[i] != kNone; i = (i + 1) & (slots_.size() - 1)) {
      if (entries_[slots_[i]].token == token) return slots_[i];
    }
    if (2 * entries_.size() > slots_.size()) {
      grow();
      return of(token);
    }
    const Id id = static_cast<Id>(entries_.size());
    Value text = tokens::valueOf(token, tokens::String);
    const std::uint32_t keyHash = jsonkit::keyHash(text.str());
    entries_.push_back(Entry{token, hash, Key{core::SharedText(std::move(text)), keyHash}});
    slots_[i] = id;
    return id;
  }

  // Whether no two of the keys name the same property (a JSON object that repeats a key, in the
  // same or another letter case, does). Each key's property is found the first time a check
  // meets it; two keys of one object that name the same property are then both found, in turn.
  // Raises std::bad_alloc only.
  bool distinct(std::span<const Id> ids) {
    if (++stamp_ == 0) {  // wrapped: no entry may keep a stamp of before
      for (Entry& e : entries_) e.seenIn = 0;
      stamp_ = 1;
    }
    for (const Id id : ids) {
      Entry& e = entries_[id];
      if (e.property == kNone) e.property = propertyOf(e.key.text.text().str(), e.key.hash, id);
      Entry& p = entries_[e.property];
      if (p.seenIn == stamp_) return false;
      p.seenIn = stamp_;
    }
    return true;
  }

  // The key a guess names when the text at `at` starts with its token, else kNone: a guess is
  // the key after `previous` in the last object that had it (next), or the first key of the last
  // object held by `holder` (first; kNone for the root).
  Id next(Id previous, std::string_view text, std::size_t at) const noexcept {
    return confirmed(entries_[previous].next, text, at);
  }
  Id first(Id holder, std::string_view text, std::size_t at) const noexcept {
    return confirmed(entries_[holder].first, text, at);
  }
  // What the guesses above learn.
  void followed(Id previous, Id key) noexcept { entries_[previous].next = key; }
  void opened(Id holder, Id key) noexcept { entries_[holder].first = key; }

  // Forgets every key, keeping the table's room unless it grew large.
  void clear() {
    if (slots_.size() > 4096) {
      slots_ = std::vector<Id>(16);
      properties_ = std::vector<Id>(16);
      entries_ = std::vector<Entry>();
    }
    std::fill(slots_.begin(), slots_.end(), kNone);
    std::fill(properties_.begin(), properties_.end(), kNone);
    propertyCount_ = 0;
    stamp_ = 0;
    entries_.clear();
    entries_.push_back(Entry{});  // kNone: the root, which no token names
  }

 private:
  using Value = core::Value;

  struct Entry {
    std::string_view token;  // in the document
    std::uint64_t hash = 0;  // its probe hash
    Key key;
    Id next = kNone;           // the key that followed this one last time
    Id first = kNone;          // the first key of the last object under this key
    Id property = kNone;       // the first entry checked of a key the same without regard to
                               // case; kNone until a check of distinct meets this key
    std::uint32_t seenIn = 0;  // of a property: the check of distinct that last met it
  };

  // The entry that stands for the property of a new key with text and key hash, to be entry id:
  // an earlier key the same without regard to case, else id itself.
  Id propertyOf(std::string_view text, std::uint32_t keyHash, Id id) {
    if (2 * (propertyCount_ + 1) > properties_.size()) growProperties();
    const std::size_t mask = properties_.size() - 1;
    std::size_t i = probeHashOfKey(text) & mask;
    for (; properties_[i] != kNone; i = (i + 1) & mask) {
      const Key& other = entries_[properties_[i]].key;
      if (other.hash == keyHash && sameKey(other.text.text().str(), text)) return properties_[i];
    }
    properties_[i] = id;
    ++propertyCount_;
    return id;
  }

  void growProperties() {
    std::vector<Id> slots(2 * properties_.size(), kNone);
    for (Id id = 1; id < entries_.size(); ++id) {  // the entries that stand for a property
      if (entries_[id].property != id) continue;
      std::size_t i = probeHashOfKey(entries_[id].key.text.text().str()) & (slots.size() - 1);
      while (slots[i] != kNone) i = (i + 1) & (slots.size() - 1);
      slots[i] = id;
    }
    properties_.swap(slots);
  }

  Id confirmed(Id guess, std::string_view text, std::size_t at) const noexcept {
    if (guess == kNone) return kNone;
    const std::string_view token = entries_[guess].token;
    const bool same = text.size() - at >= token.size() &&
                      std::memcmp(text.data() + at, token.data(), token.size()) == 0;
    return same ? guess : kNone;
  }

  void grow() {
    std::vector<Id> slots(2 * slots_.size(), kNone);
    for (Id id = 1; id < entries_.size(); ++id) {
      std::size_t i = entries_[id].hash & (slots.size() - 1);
      while (slots[i] != kNone) i = (i + 1) & (slots.size() - 1);
      slots[i] = id;
    }
    slots_.swap(slots);
  }

  std::vector<Id> slots_ = std::vector<Id>(16);       // entry by probe hash; kNone for a free slot
  std::vector<Id> properties_ = std::vector<Id>(16);  // property entries by their key's text
  std::size_t propertyCount_ = 0;
  std::uint32_t stamp_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace jsonkit::reading
