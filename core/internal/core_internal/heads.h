// The fields an object and an array keep before their slots and elements, for the hot paths of
// the family's own classes: reaching an instance's class, slots and native state, or an array's
// elements, without a call into the core. How representations are made and freed stays hidden in
// the core. For the family's own libraries only: this header is not installed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <rigprobe/core/counted.h>
#include <rigprobe/core/object.h>
#include <rigprobe/core/sync_lock.h>
#include <rigprobe/core/value.h>
#include "core_internal/array_items.h"

namespace core {

struct ClassRep;
class NativeState;

namespace detail {

// An object: its class, its SYNC lock, its native state, and the slots that follow it.
struct ObjectHead : Counted {
  const ClassRep* cls;
  SyncLock lock;
  NativeState* native = nullptr;  // in the same allocation; null when the class declares none
  std::uint32_t slotCount;
  bool isClass;

  // The slots lie right after the head (the representation adds no fields of its own).
  Value* slots() noexcept { return reinterpret_cast<Value*>(this + 1); }

 protected:
  ObjectHead(const ClassRep* c, bool classObject, std::uint32_t n) noexcept
      : Counted(Type::Object), cls(c), slotCount(n), isClass(classObject) {}
  ~ObjectHead() = default;
};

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
