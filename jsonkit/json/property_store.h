// The properties of a JSON_Container as this library keeps them: key, value and key hash of each,
// in insertion order, in one block of storage. The hashes follow the keys and values, so a search
// scans a dense run of 4-byte numbers and a property costs 36 bytes. The first two properties fit
// in the store itself, so that the small objects documents are full of cost no allocation of
// their own; an owner that knows how many properties come may give it room for more inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include <rigprobe/core/value.h>

namespace jsonkit {

class PropertyStore {
 public:
  struct Property {
    core::Value key;
    core::Value value;
  };

  PropertyStore() = default;
  PropertyStore(const PropertyStore&) = delete;
  PropertyStore& operator=(const PropertyStore&) = delete;
  ~PropertyStore() { clear(); }

  std::size_t size() const noexcept { return size_; }
  Property& operator[](std::size_t pos) noexcept { return props_[pos]; }
  const Property& operator[](std::size_t pos) const noexcept { return props_[pos]; }
  std::uint32_t hash(std::size_t pos) const noexcept { return hashes()[pos]; }
  const std::uint32_t* hashes() const noexcept {
    return reinterpret_cast<const std::uint32_t*>(props_ + room_);
  }

  // Room for n properties in all; raises std::bad_alloc only.
  void reserve(std::size_t n);
  // Appends a property; raises std::bad_alloc only, and then keeps what it had.
  void push_back(core::Value&& key, core::Value&& value, std::uint32_t hash) {
    if (size_ == room_) reserve(room_ ? 2 * static_cast<std::size_t>(room_) : 4);
    new (props_ + size_) Property{std::move(key), std::move(value)};
    hashSlots()[size_] = hash;
    ++size_;
  }
  // Drops every property and the storage of its own.
  void clear() noexcept;

  static constexpr std::uint32_t kInline = 2;
  static constexpr std::size_t kBytesPerProperty = sizeof(Property) + sizeof(std::uint32_t);

  // Where the store's own bytes end.
  const unsigned char* end() const noexcept { return inline_ + sizeof inline_; }
  // Takes the given bytes right after the store (at end (), in its owner's allocation) as room
  // for more properties inline; for an empty store. The room is its own until clear ().
  void extendInline(std::size_t bytes) noexcept {
    room_ = kInline + static_cast<std::uint32_t>(bytes / kBytesPerProperty);
  }

 private:

  std::uint32_t* hashSlots() noexcept { return reinterpret_cast<std::uint32_t*>(props_ + room_); }
  Property* inlineProps() noexcept { return reinterpret_cast<Property*>(inline_); }

  Property* props_ = inlineProps();  // room_ properties, then room_ hashes
  std::uint32_t size_ = 0;
  std::uint32_t room_ = kInline;
  alignas(Property) unsigned char inline_[kInline * kBytesPerProperty];  // last: see end ()
};

}  // namespace jsonkit
