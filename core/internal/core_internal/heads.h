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
struct NativeStateType;

namespace detail {

// What the family's hot paths read of a class inline; a class's representation starts with it.
struct ClassHead {
  ObjectRep* classObject = nullptr;              // the class's own object: lives for the process
  const NativeStateType* nativeType = nullptr;   // its instances' native state; inherited
  std::uint32_t slotCount = 0;                   // of its instances, inherited and own
  std::uint32_t nativeAt = 0;                    // where its instances keep their native state
};

// An object: its class and its SYNC lock, then its slots, and after those its native state when
// its class declares one. 24 bytes: a reader's many small objects each carry it. What kind of
// object it is follows from its class, so that nothing of it lives in the header, which a dead
// object lends to the queue of those to free.
struct ObjectHead : Counted {
  const ClassRep* cls;
  SyncLock lock;

  // The slots lie right after the head (the representation adds no fields of its own).
  Value* slots() noexcept { return reinterpret_cast<Value*>(this + 1); }
  bool isClass() const noexcept {
    return static_cast<const void*>(classHead().classObject) == static_cast<const void*>(this);
  }
  // The instances' count; a class object has none.
  std::uint32_t slotCount() const noexcept { return isClass() ? 0 : classHead().slotCount; }
  NativeState* native() noexcept {
    if (!classHead().nativeType || isClass()) return nullptr;
    return static_cast<NativeState*>(
        static_cast<void*>(reinterpret_cast<char*>(this) + classHead().nativeAt));
  }
  // The type of native state of the object's class, whether or not the object keeps one.
  const NativeStateType* nativeType() const noexcept { return classHead().nativeType; }

 protected:
  explicit ObjectHead(const ClassRep* c) noexcept : Counted(Type::Object), cls(c) {}
  ~ObjectHead() = default;
  const ClassHead& classHead() const noexcept {
    return *reinterpret_cast<const ClassHead*>(cls);  // a ClassRep starts with its ClassHead
  }
};
static_assert(sizeof(ObjectHead) == 24);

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
