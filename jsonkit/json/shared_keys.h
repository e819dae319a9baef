// The keys of a document being read: one string per distinct key token, shared by every object
// that uses it, with its hash. Documents repeat their keys in every object, mostly in the same
// order, so each key remembers the key that followed it last time and the first key of the last
// object that stood under it: a reader that guesses from these and checks the guess against the
// text finds most keys without hashing them. Keys that are the same without regard to letter case
// (one property) share one entry as their property, by which an object's keys are checked for
// repeats in one step each. In a document whose keys seldom repeat, the short ones (which values
// keep in themselves, so that sharing them saves nothing) soon get no entry at all (ofShort).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core_internal/shared_text.h"
#include "key_hash.h"
#include "string_literal.h"

namespace jsonkit::reading {

// A key text as objects share it, with its hash.
struct Key {
  core::SharedText text;
  std::uint32_t hash;
  bool shortText;  // whether the text is short enough for a value to keep it in itself

  // Another holder of the text: a short one copied with the value, a longer one shared.
  core::Value copy() noexcept { return shortText ? core::Value(text.text()) : text.copy(); }
};

class SharedKeys {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = 0;  // no key, and the place of the document's root
  // Any short key kept by no entry of its own (ofShort). Its guesses are as good as any, but the
  // keys it stands for are not told apart: it is never checked with distinct.
  static constexpr Id kUnshared = 1;

  SharedKeys() { clear(); }

  Key& operator[](Id id) noexcept { return entries_[id].key; }

  // The key whose token (quotation marks included) is token; escaped tells whether the token
  // holds a reverse solidus. Raises std::bad_alloc only.
  Id of(std::string_view token) {
    return of(token, std::memchr(token.data(), '\\', token.size()) != nullptr);
  }
  Id of(std::string_view token, bool escaped) {
    std::string_view text = token.substr(1, token.size() - 2);
    if (escaped) {
      decoded_.resize(text.size());
      decoded_.resize(literal::decodeBody(text, decoded_.data()));
      text = decoded_;
    }
    return find(token, text, keyHash(text), false);
  }
  // The same for a token without a reverse solidus whose text, short enough for a value to keep
  // it in itself, has the given hash: kUnshared, and no key made, for a new one once the table
  // has no room left, and for every one once the table is saturated (below). Sharing such a text
  // saves no allocation, and a document of many thousand keys that do not repeat then costs no
  // key each. Raises std::bad_alloc only.
  Id ofShort(std::string_view token, std::uint32_t hash) {
    if (saturated_) return kUnshared;
    const std::size_t known = entries_.size();
    const Id id = find(token, token.substr(1, token.size() - 2), hash, true);
    // Keys that seldom come again are not worth keeping: once most of the short keys of a stretch
    // of the document were new (half of them, when the table has no room left for them anyway),
    // the table is not asked any more.
    if (id == kUnshared || entries_.size() != known) ++missed_;
    if (++asked_ == kStretch) {
      const bool room = 2 * slotted_ + 2 <= slots_.size() || slots_.size() < kMaxSlots;
      saturated_ = room ? 4 * missed_ > 3 * kStretch : 2 * missed_ > kStretch;
      asked_ = 0;
      missed_ = 0;
    }
    return id;
  }
  // Whether ofShort gives kUnshared for every key now.
  bool saturated() const noexcept { return saturated_; }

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
  // What the guesses above learn (never kUnshared, which names no text).
  void followed(Id previous, Id key) noexcept { entries_[previous].next = key; }
  void opened(Id holder, Id key) noexcept { entries_[holder].first = key; }

  // Forgets every key, keeping the tables' room unless they grew large. A table much larger
  // than the keys it held (a larger document read before) is emptied where they stood.
  void clear() {
    if (8 * entries_.size() < slots_.size()) {
      for (const Entry& e : entries_) {
        if (e.slot != kNoSlot) slots_[e.slot] = Slot{};
      }
    } else {
      std::fill(slots_.begin(), slots_.end(), Slot{});
    }
    if (properties_.size() > 4096) {
      properties_ = std::vector<Id>(16);
    } else {
      std::fill(properties_.begin(), properties_.end(), kNone);
    }
    slotted_ = 0;
    asked_ = 0;
    missed_ = 0;
    saturated_ = false;
    propertyCount_ = 0;
    stamp_ = 0;
    if (entries_.size() > kKeptEntries) {
      entries_ = std::vector<Entry>();
    } else {
      entries_.clear();
    }
    entries_.push_back(Entry{});  // kNone: the root, which no token names
    entries_.push_back(Entry{});  // kUnshared
  }

 private:
  using Value = core::Value;

  static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
  static constexpr std::size_t kProbes = 8;
  static constexpr std::size_t kMaxSlots = std::size_t{1} << 13;
  static constexpr std::size_t kKeptEntries = std::size_t{1} << 16;
  static constexpr std::size_t kStretch = 1024;

  struct Slot {
    Id id = kNone;  // kNone for a free slot
    std::uint32_t hash = 0;
  };

  struct Entry {
    std::string_view token;  // in the document
    Key key;
    std::uint32_t slot = kNoSlot;  // where slots_ finds it; kNoSlot when its search gave up
    Id next = kNone;               // the key that followed this one last time
    Id first = kNone;              // the first key of the last object under this key
    Id property = kNone;       // the first entry checked of a key the same without regard to
                               // case; kNone until a check of distinct meets this key
    std::uint32_t seenIn = 0;  // of a property: the check of distinct that last met it
  };

  // The key of token, whose text (decoded) and hash are given, found by the hash its property
  // needs anyway. It is easy to collide on purpose, so a search gives up after a few slots: a
  // document made to collide gets keys of their own for the keys that did, and no search takes
  // longer. The table stays small enough to stay in the processor's cache: the keys that repeat
  // come early, and a document of many thousand keys that do not (each object its own) would only
  // wait for the memory with each search. Keys beyond it get keys of their own too, or, unshared,
  // none.
  Id find(std::string_view token, std::string_view text, std::uint32_t hash, bool unshared) {
    const bool full = 2 * (slotted_ + 1) > slots_.size();
    if (full && slots_.size() < kMaxSlots) grow();
    const bool room = !full || slots_.size() < kMaxSlots;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    std::uint32_t free = kNoSlot;
    for (std::size_t probes = 0; probes < kProbes; ++probes, i = (i + 1) & mask) {
      const Slot slot = slots_[i];
      if (slot.id == kNone) {
        if (room) free = static_cast<std::uint32_t>(i);
        break;
      }
      if (slot.hash == hash && entries_[slot.id].token == token) return slot.id;
    }
    if (free == kNoSlot && unshared) return kUnshared;
    const Id id = static_cast<Id>(entries_.size());
    entries_.push_back(
        Entry{token, Key{core::SharedText(Value(text)), hash, text.size() <= core::Value::kShortText}, free});
    if (free != kNoSlot) {
      slots_[free] = Slot{id, hash};
      ++slotted_;
    }
    return id;
  }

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
    if (guess == kNone || guess == kUnshared) return kNone;
    const std::string_view token = entries_[guess].token;
    const bool same = text.size() - at >= token.size() &&
                      sameBytes(text.data() + at, token.data(), token.size());
    return same ? guess : kNone;
  }

  // Whether the n bytes at a and b are the same: keys are short, and two words that overlap
  // compare them without a call.
  static bool sameBytes(const char* a, const char* b, std::size_t n) noexcept {
    const auto differ = [&]<class Word>(Word, std::size_t at) {
      Word x, y;
      std::memcpy(&x, a + at, sizeof x);
      std::memcpy(&y, b + at, sizeof y);
      return x != y;
    };
    if (n >= 8 && n <= 16) return !differ(std::uint64_t{}, 0) && !differ(std::uint64_t{}, n - 8);
    if (n >= 4 && n < 8) return !differ(std::uint32_t{}, 0) && !differ(std::uint32_t{}, n - 4);
    return std::memcmp(a, b, n) == 0;
  }

  // Twice the slots; an entry whose search would now give up stays out, as a new one would.
  void grow() {
    std::vector<Slot> slots(2 * slots_.size());
    const std::size_t mask = slots.size() - 1;
    slotted_ = 0;
    for (Id id = 1; id < entries_.size(); ++id) {
      Entry& e = entries_[id];
      if (e.slot == kNoSlot) continue;
      e.slot = kNoSlot;
      std::size_t i = e.key.hash & mask;
      for (std::size_t probes = 0; probes < kProbes; ++probes, i = (i + 1) & mask) {
        if (slots[i].id == kNone) {
          slots[i] = Slot{id, e.key.hash};
          e.slot = static_cast<std::uint32_t>(i);
          ++slotted_;
          break;
        }
      }
    }
    slots_.swap(slots);
  }

  std::vector<Slot> slots_ = std::vector<Slot>(16);  // entries by key hash
  std::size_t slotted_ = 0;                          // the entries in slots_
  std::size_t asked_ = 0;   // short keys ofShort was asked for in the current stretch
  std::size_t missed_ = 0;  // and those that were new
  bool saturated_ = false;  // whether ofShort no longer asks the table
  std::vector<Id> properties_ = std::vector<Id>(16);  // property entries by their key's text
  std::size_t propertyCount_ = 0;
  std::uint32_t stamp_ = 0;
  std::vector<Entry> entries_;
  std::string decoded_;  // the text of an escaped key being looked up
};

}  // namespace jsonkit::reading
