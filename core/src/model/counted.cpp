// Release of shared representations without recursion.
//
// Destroying an array drops its elements, which may drop further arrays, and so on. Instead of
// recursing, the first destruction on a thread drains a queue: representations whose last
// reference goes while a drain is running are linked into the queue and destroyed by the loop.
// Strings hold nothing and are freed at once.
// The queue lives in trivially destructible thread-locals, so it is usable at thread exit too.
#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "core_internal/heap.h"
#include "model/representations.h"

namespace core::detail {

namespace {
__attribute__((tls_model("initial-exec"))) thread_local std::uintptr_t deadHead = 0;
__attribute__((tls_model("initial-exec"))) thread_local bool draining = false;

constexpr std::uintptr_t kTypeBits = 7;  // representations are 8-byte aligned

void free(Counted* c, Counted::Type type) noexcept {
  switch (type) {
    case Counted::Type::String:
      StringRep::free(static_cast<StringRep*>(c));
      return;
    case Counted::Type::Array:
      ArrayRep::free(static_cast<ArrayRep*>(c));
      return;
    case Counted::Type::Block:
      delete static_cast<BlockRep*>(c);
      return;
    case Counted::Type::Object:
      ObjectRep::free(static_cast<ObjectRep*>(c));
      return;
  }
}
}  // namespace

ObjectRep* ObjectRep::make(const ClassRep* c, bool classObject, std::size_t stateRoom) {
  const std::uint32_t slotCount = classObject ? 0 : c->slotCount;
  const NativeStateType* native = classObject ? nullptr : c->nativeType;
  std::size_t size = sizeof(ObjectRep) + slotCount * sizeof(Value);
  if (native) {
    assert(c->nativeAt >= size && c->nativeAt % native->align == 0);
    size = c->nativeAt + native->size + stateRoom;
  }
  void* mem = heap::allocate(size);
  auto* rep = startsWithHeader(new (mem) ObjectRep(c));
  std::uninitialized_default_construct_n(rep->slots(), slotCount);
  if (native) {
    try {
      [[maybe_unused]] NativeState* state = native->construct(static_cast<char*>(mem) + c->nativeAt);
      assert(state == rep->native() && "a native state starts with its NativeState");
    } catch (...) {
      std::destroy_n(rep->slots(), slotCount);  // no native state to destroy
      rep->~ObjectRep();
      heap::release(rep);
      throw;
    }
  }
  return rep;
}

void ObjectRep::free(ObjectRep* rep) noexcept {
  if (NativeState* state = rep->native()) rep->nativeType()->destroy(state);
  std::destroy_n(rep->slots(), rep->slotCount());
  rep->~ObjectRep();
  heap::release(rep);
}

StringRep* StringRep::make(std::string_view text) {
  const std::size_t room = text.size() >= kRoomFrom ? kReadRoom : 0;
  void* mem = heap::allocate(sizeof(StringRep) + text.size() + room);
  auto* rep = startsWithHeader(new (mem) StringRep(text.size()));
  std::memcpy(static_cast<void*>(rep + 1), text.data(), text.size());
  return rep;
}

StringRep* StringRep::withRoom(std::size_t capacity) {
  void* mem = heap::allocate(sizeof(StringRep) + capacity + kReadRoom);
  return new (mem) StringRep(0);
}

StringRep* StringRep::adopt(std::string&& text) {
  void* mem = heap::allocate(sizeof(StringRep) + sizeof(std::string));
  auto* rep = new (mem) StringRep(kAdopted);
  new (rep + 1) std::string(std::move(text));
  return rep;
}

void StringRep::free(StringRep* rep) noexcept {
  if (rep->size & kAdopted) std::destroy_at(rep->adopted());
  rep->~StringRep();
  heap::release(rep);
}

ArrayRep* ArrayRep::make(std::size_t room) {
  if (room > ArrayItems::kRoom) throw std::bad_alloc();
  void* mem = heap::allocate(ArrayHead::bytesFor(room));
  return startsWithHeader(new (mem) ArrayRep(static_cast<std::uint32_t>(room)));
}

void ArrayRep::free(ArrayRep* rep) noexcept {
  rep->~ArrayRep();
  heap::release(rep);
}

constinit thread_local ReceiverHold* ReceiverHold::innermost = nullptr;

bool ReceiverHold::adopt(Counted* rep) noexcept {
  for (ReceiverHold* h = innermost; h; h = h->outer_) {
    if (h->rep_ == rep && !h->adopted_) {
      rep->header.live.refs.store(1, std::memory_order_relaxed);  // no other thread sees it
      h->adopted_ = true;
      return true;
    }
  }
  return false;
}

void destroy(Counted* c) noexcept {
  static_assert(alignof(StringRep) > kTypeBits && alignof(ArrayRep) > kTypeBits &&
                alignof(BlockRep) > kTypeBits && alignof(ObjectRep) > kTypeBits);
  const Counted::Type type = c->type();
  if (type == Counted::Type::String) {  // holds nothing: freed at once, while it is in the cache
    StringRep::free(static_cast<StringRep*>(c));
    return;
  }
  if (type == Counted::Type::Object && ReceiverHold::adopt(c)) return;
  if (draining) {
    c->header.deadLink = deadHead;
    deadHead = reinterpret_cast<std::uintptr_t>(c) | static_cast<std::uintptr_t>(type);
    return;
  }
  draining = true;
  free(c, type);
  while (deadHead) {
    const std::uintptr_t entry = deadHead;
    auto* next = reinterpret_cast<Counted*>(entry & ~kTypeBits);
    deadHead = next->header.deadLink;
    free(next, static_cast<Counted::Type>(entry & kTypeBits));
  }
  draining = false;
}

}  // namespace core::detail
