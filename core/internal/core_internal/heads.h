// The fields an object and an array keep before their slots and elements, for the hot paths of
// the family's own classes: reaching an instance's class, slots and native state, or an array's
// elements, without a call into the core. How representations are made and freed stays hidden in
// the core. For the family's own libraries only: this header is not installed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include <rigprobe/core/counted.h>
#include <rigprobe/core/object.h>
#include <rigprobe/core/sync_lock.h>
#include <rigprobe/core/value.h>
#include "core_internal/array_items.h"

namespace core {

struct ClassRep;
class NativeState;

namespace detail {

// An object: its class, its SYNC lock and the slots that follow it, and after those its native
// state when its class declares one. 32 bytes: a reader's many small objects each carry it.
struct ObjectHead : Counted {
  const ClassRep* cls;
  SyncLock lock;
  std::uint32_t slotCount : 30;
  std::uint32_t isClass : 1;
  std::uint32_t hasNative : 1;  // in the same allocation, right after the slots

  // The slots lie right after the head (the representation adds no fields of its own).
  Value* slots() noexcept { return reinterpret_cast<Value*>(this + 1); }
  // Where the native state lies, when there is one: the slots end 16-byte aligned, as aligned as
  // any native state may be.
  void* nativeAt() noexcept { return slots() + slotCount; }
  NativeState* native() noexcept {
    return hasNative ? std::launder(reinterpret_cast<NativeState*>(nativeAt())) : nullptr;
  }

 protected:
  ObjectHead(const ClassRep* c, bool classObject, std::uint32_t n, bool withNative) noexcept
      : Counted(Type::Object), cls(c), slotCount(n), isClass(classObject), hasNative(withNative) {}
  ~ObjectHead() = default;
};
static_assert(sizeof(ObjectHead) == 32);

// An array: its elements.
struct ArrayHead : Counted {
  ArrayItems items;

  // The bytes of an array with room for n elements in its own allocation: at least the whole
  // head, whose pointer to storage of their own the elements take once they grow.
  static constexpr std::size_t bytesFor(std::size_t n) noexcept {
    return std::max(sizeof(ArrayHead), sizeof(Counted) + ArrayItems::inlineBytes(n));
  }

 protected:
  explicit ArrayHead(std::uint32_t n) noexcept
      : Counted(Type::Array), items(ArrayItems::InlineTag{}, n) {}
  ~ArrayHead() = default;
};
static_assert(sizeof(ArrayHead) == sizeof(Counted) + sizeof(ArrayItems));

// The head of the object a view sees (identity is the object's Counted header).
inline ObjectHead* headOf(ObjectView o) noexcept {
  return static_cast<ObjectHead*>(static_cast<Counted*>(const_cast<void*>(o.identity())));
}

// The head of the array a value holds; the value must hold one.
inline ArrayHead* arrayHeadOf(const Value& v) noexcept {
  return static_cast<ArrayHead*>(static_cast<Counted*>(const_cast<void*>(v.identity())));
}

}  // namespace detail
}  // namespace core
