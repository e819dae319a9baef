/*
 * Grows, hashes and frees a PropertyStore's storage of its own. moveTo copies the properties and
 * their hashes into a new heap block headed by the extra pointer. clear keeps that block while it
 * carries an extra pointer, and drop always frees it.
 */
#include "property_store.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "core_internal/heap.h"
#include "key_hash.h"

namespace jsonkit {

void PropertyStore::moveTo(std::size_t n) {
  // Pending hashes are made first, so the memcpy below copies real hashes rather than unset bytes.
  if (unhashed()) hashKeys();
  if (n > std::numeric_limits<std::uint32_t>::max() / 4) throw std::bad_alloc();
  auto* block = static_cast<Header*>(core::heap::allocate(sizeof(Header) + n * kBytesPerProperty));
  new (block) Header{extra()};
  auto* fresh = reinterpret_cast<Property*>(block + 1);
  Property* old = props();
  auto* freshHashes = reinterpret_cast<std::uint32_t*>(fresh + n);
  // A bare store kept no hashes, so each key is hashed now. The new block always keeps them, since
  // room_ is set to external alone at the end.
  if (bare()) {
    for (std::size_t i = 0; i < size_; ++i) freshHashes[i] = keyHash(old[i].key.str());
  } else {
    std::memcpy(freshHashes, hashes(), size_ * sizeof(std::uint32_t));
  }
  std::uninitialized_move_n(old, size_, fresh);
  std::destroy_n(old, size_);
  if (external()) core::heap::release(header());
  setHeader(block);
  room_ = static_cast<std::uint32_t>(n) | kExternal;
}

std::uint32_t PropertyStore::hash(std::size_t pos) const noexcept {
  return bare() ? keyHash(props()[pos].key.str()) : hashes()[pos];
}

void PropertyStore::hashKeys() noexcept {
  const Property* p = props();
  // The hashes follow the room() property slots, not just the size_ used ones.
  auto* hashes = reinterpret_cast<std::uint32_t*>(props() + room());
  for (std::size_t i = 0; i < size_; ++i) hashes[i] = keyHash(p[i].key.str());
  room_ &= ~kUnhashed;
}

void PropertyStore::clear() noexcept {
  // An emptied block keeps the owner's extra pointer. Resetting the flags leaves a hashed,
  // non-bare store.
  if (external() && header()->extra) {
    std::destroy_n(props(), size_);
    size_ = 0;
    room_ &= ~(kUnhashed | kBare);
    return;
  }
  drop();
}

void PropertyStore::drop() noexcept {
  std::destroy_n(props(), size_);
  if (external()) core::heap::release(header());
  size_ = 0;
  room_ = 0;
}

}  // namespace jsonkit
