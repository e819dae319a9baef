// The properties of a JSON_Container as this library keeps them: key, value and key hash of each,
// in insertion order, in one allocation. The hashes follow the keys and values, so a search
// scans a dense run of 4-byte numbers and a property costs 36 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/value.h"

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
  void push_back(core::Value key, core::Value value, std::uint32_t hash);
  // Drops every property and the storage.
  void clear() noexcept;

 private:
  std::uint32_t* hashSlots() noexcept { return reinterpret_cast<std::uint32_t*>(props_ + room_); }

  Property* props_ = nullptr;  // room_ properties, then room_ hashes
  std::uint32_t size_ = 0;
  std::uint32_t room_ = 0;
};

}  // namespace jsonkit
