// Values from the events of a JSON document: the reader's stack of open containers.
//
// A container is attached to its parent when it is closed; objects collect their keys and values
// in order and pair them up at their closing brace. The token reader feeds it every token of any
// text; the reader of valid documents feeds it the same events from a validating parser.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "container.h"
#include <rigprobe/core/value.h>
#include "core_internal/views.h"
#include "key_hash.h"
#include "property_table.h"
#include "shared_keys.h"
#include "token_value.h"

namespace jsonkit::reading {

using core::Value;

// An open container on the reader stack. What it receives collects at the end of one list
// shared by all open containers, from start on, and goes into the container when it closes:
// an array's elements, or an object's keys and values in order, to be paired up. An array
// inside the document is made only when it closes, at its final size in one allocation; until
// then container is NIL.
struct Open {
  Value container;
  std::size_t start;
  bool array;
};

// The lists an assembly works in. A reader that reads document after document keeps one, so
// that its lists do not grow anew for each (see valid_document.cpp).
struct Scratch {
  std::vector<Open> open;
  std::vector<Value> received;
  std::vector<std::uint32_t> keyHashes;  // beside received: the hash of each value in key position
  std::vector<SharedKeys::Id> keyIds;    // the keys of the open objects, in order
  SharedKeys keys;

  // Empties the lists for the next document; lists that grew large give their room back.
  void clear() {
    constexpr std::size_t kKept = 1 << 16;
    open.clear();
    received.clear();
    keyHashes.clear();
    keyIds.clear();
    if (received.capacity() > kKept) {
      received.shrink_to_fit();
      keyHashes.shrink_to_fit();
    }
    if (keyIds.capacity() > kKept) keyIds.shrink_to_fit();
    if (open.capacity() > kKept) open.shrink_to_fit();
    keys.clear();
  }
};

class Assembly {
 public:
  Assembly(Value root, Scratch& scratch)
      : open_(scratch.open),
        received_(scratch.received),
        keyHashes_(scratch.keyHashes),
        keys_(scratch.keys),
        scratch_(scratch) {
    open(std::move(root));
  }
  ~Assembly() { scratch_.clear(); }
  Assembly(const Assembly&) = delete;
  Assembly& operator=(const Assembly&) = delete;

  // The events of the document, in text order. A string in key position (atKey) goes to key().
  void openObject() { open(tokens::valueOf("{", tokens::OpenObject)); }
  void openArray() { open_.push_back(Open{Value(), received_.size(), true}); }
  // A closing brace; false, and nothing changes, when no object is open on top (an array or
  // nothing answers no m_on_unserialize_pop): that ends the reading.
  [[nodiscard]] bool closeObject();
  // A closing square bracket closes whatever is open; an object closed this way keeps its
  // collected list unpaired, and the document is not sound. With nothing open it is ignored.
  void closeAny() {
    if (open_.empty()) return;
    if (!open_.back().array) mismatched_ = true;
    putProp(settle());
  }
  // A string token in key position, shared with the other keys of the same text.
  void key(std::string_view token) {
    Key& key = keys_[keys_.of(token)];
    receive(key.copy(), key.hash);
  }
  // A finished value; with no container open it goes nowhere.
  void put(Value v) { putProp(std::move(v)); }

  // Whether the next value an open object receives stands in key position.
  bool atKey() const {
    return !open_.empty() && !open_.back().array &&
           (received_.size() - open_.back().start) % 2 == 0;
  }

  // Whether every container was closed, each by its own kind of bracket.
  bool balanced() const { return open_.empty() && !mismatched_; }

  // Containers never closed keep what they received: arrays their elements, objects their
  // collected list, unpaired.
  void keepUnclosed() {
    while (!open_.empty()) settle();
  }

 private:
  void open(Value container) {
    const bool array = container.isArray();
    open_.push_back(Open{std::move(container), received_.size(), array});
  }

  // Hands a finished value to the container on top; with none open it goes nowhere.
  void putProp(Value v) {
    if (open_.empty()) return;
    const std::uint32_t hash = atKey() ? keyHash(keyText(v).str()) : 0;
    receive(std::move(v), hash);
  }

  void receive(Value v, std::uint32_t keyHash) {
    received_.push_back(std::move(v));
    keyHashes_.push_back(keyHash);
  }

  // Closes the container on top and gives it what it received: an array its elements, an
  // object its collected list, unpaired.
  Value settle() {
    Open top = std::move(open_.back());
    open_.pop_back();
    Value* from = received_.data() + top.start;
    Value* to = received_.data() + received_.size();
    if (top.array && top.container.isNil()) {
      top.container = Value(core::Array::taking(from, to));
    } else if (top.array) {
      core::ArrayItems& items = core::ArrayView(top.container).items();
      items.reserve(items.size() + static_cast<std::size_t>(to - from));
      for (; from != to; ++from) items.push_back(std::move(*from));
    } else {
      std::vector<Value> collected(std::make_move_iterator(from), std::make_move_iterator(to));
      container::keepCollected(top.container.object(), collected);
    }
    forget(top.start);
    return std::move(top.container);
  }

  void forget(std::size_t from) {
    received_.resize(from);
    keyHashes_.resize(from);
  }

  std::vector<Open>& open_;
  std::vector<Value>& received_;
  std::vector<std::uint32_t>& keyHashes_;
  SharedKeys& keys_;
  Scratch& scratch_;
  bool mismatched_ = false;
};

inline bool Assembly::closeObject() {
  if (open_.empty() || open_.back().array) return false;
  Open top = std::move(open_.back());
  open_.pop_back();
  const std::size_t n = received_.size() - top.start;
  container::adoptCollected(
      core::ObjectView(top.container), std::span<Value>(received_.data() + top.start, n),
      std::span<const std::uint32_t>(keyHashes_.data() + top.start, n), false);
  forget(top.start);
  putProp(std::move(top.container));
  return true;
}

}  // namespace jsonkit::reading
