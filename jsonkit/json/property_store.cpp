#include "property_store.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "core_internal/heap.h"
#include "key_hash.h"

namespace jsonkit {

void PropertyStore::reserve(std::size_t n) {
  if (n <= room()) return;
  if (unhashed()) hashKeys();
  if (n > std::numeric_limits<std::uint32_t>::max() / 4) throw std::bad_alloc();
  auto* fresh = static_cast<Property*>(core::heap::allocate(n * kBytesPerProperty));
  Property* old = props();
  auto* freshHashes = reinterpret_cast<std::uint32_t*>(fresh + n);
  if (bare()) {
    for (std::size_t i = 0; i < size_; ++i) freshHashes[i] = keyHash(old[i].key.str());
  } else {
    std::memcpy(freshHashes, hashes(), size_ * sizeof(std::uint32_t));
  }
  std::uninitialized_move_n(old, size_, fresh);
  std::destroy_n(old, size_);
  if (external()) core::heap::release(old);
  setProps(fresh);
  room_ = static_cast<std::uint32_t>(n) | kExternal;
}

std::uint32_t PropertyStore::hash(std::size_t pos) const noexcept {
  return bare() ? keyHash(props()[pos].key.str()) : hashes()[pos];
}

void PropertyStore::hashKeys() noexcept {
  const Property* p = props();
  auto* hashes = reinterpret_cast<std::uint32_t*>(props() + room());
  for (std::size_t i = 0; i < size_; ++i) hashes[i] = keyHash(p[i].key.str());
  room_ &= ~kUnhashed;
}

void PropertyStore::clear() noexcept {
  Property* p = props();
  std::destroy_n(p, size_);
  if (external()) core::heap::release(p);
  size_ = 0;
  room_ = 0;
}

}  // namespace jsonkit
