#include "property_store.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "core_internal/heap.h"

namespace jsonkit {

void PropertyStore::reserve(std::size_t n) {
  if (n <= room_) return;
  if (n > std::numeric_limits<std::uint32_t>::max() / 2) throw std::bad_alloc();
  auto* fresh = static_cast<Property*>(core::heap::allocate(n* kBytesPerProperty));
  std::uninitialized_move_n(props_, size_, fresh);
  std::memcpy(reinterpret_cast<std::uint32_t*>(fresh + n), hashes(), size_ * sizeof(std::uint32_t));
  std::destroy_n(props_, size_);
  if (props_ != inlineProps()) core::heap::release(props_);
  props_ = fresh;
  room_ = static_cast<std::uint32_t>(n);
}

void PropertyStore::clear() noexcept {
  std::destroy_n(props_, size_);
  if (props_ != inlineProps()) core::heap::release(props_);
  props_ = inlineProps();
  size_ = 0;
  room_ = kInline;
}

}  // namespace jsonkit
