// The keys of a document being read: one string per distinct key token, shared by every object
// that uses it, with its hash. Documents repeat their keys in every object, mostly in the same
// order, so each key remembers the key that followed it last time and the first key of the last
// object that stood under it: a reader that guesses from these and checks the guess against the
// text finds most keys without hashing them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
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
      entries_ = std::vector<Entry>();
    }
    std::fill(slots_.begin(), slots_.end(), kNone);
    entries_.clear();
    entries_.push_back(Entry{});  // kNone: the root, which no token names
  }

 private:
  using Value = core::Value;

  struct Entry {
    std::string_view token;  // in the document
    std::uint64_t hash = 0;  // its probe hash
    Key key;
    Id next = kNone;   // the key that followed this one last time
    Id first = kNone;  // the first key of the last object under this key
  };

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

  std::vector<Id> slots_ = std::vector<Id>(16);  // entry by probe hash; kNone for a free slot
  std::vector<Entry> entries_;
};

}  // namespace jsonkit::reading
