// Release of shared representations without recursion.
//
// Destroying an array drops its elements, which may drop further arrays, and so on. Instead of
// recursing, the first destruction on a thread drains a queue: representations whose last
// reference goes while a drain is running are linked into the queue and destroyed by the loop.
// Strings hold nothing and are freed at once.
// The queue lives in trivially destructible thread-locals, so it is usable at thread exit too.
// A representation placed in an arena's chunk (core_internal/arena.h) keeps its place in its
// header; once dead, in its queue entry, whose address bits an arena's blocks leave free.
#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "core_internal/arena.h"
#include "core_internal/heap.h"
#include "model/representations.h"

namespace core::detail {

namespace {
__attribute__((tls_model("initial-exec"))) thread_local std::uintptr_t deadHead = 0;
__attribute__((tls_model("initial-exec"))) thread_local bool draining = false;

// A queue entry: the address, the type in the low bits, and for a representation in an
// arena's chunk (whose addresses lie below 2^48) kPlaced and its place in the 16 bits on top.
constexpr std::uintptr_t kTypeBits = 3;
constexpr std::uintptr_t kPlaced = 4;  // representations are 8-byte aligned
constexpr int kPlaceShift = 48;

std::uintptr_t entryOf(Counted* c, Counted::Type type, std::uint16_t inChunk) noexcept {
  const auto entry = reinterpret_cast<std::uintptr_t>(c) | static_cast<std::uintptr_t>(type);
  if (inChunk == 0) return entry;
  assert((reinterpret_cast<std::uintptr_t>(c) >> kPlaceShift) == 0);
  return entry | kPlaced | (std::uintptr_t{inChunk} << kPlaceShift);
}

void free(Counted* c, Counted::Type type, std::uint16_t inChunk) noexcept {
  switch (type) {
    case Counted::Type::String:
      StringRep::free(static_cast<StringRep*>(c));
      return;
    case Counted::Type::Array:
      ArrayRep::free(static_cast<ArrayRep*>(c), inChunk);
      return;
    case Counted::Type::Block:
      delete static_cast<BlockRep*>(c);
      return;
    case Counted::Type::Object:
      ObjectRep::free(static_cast<ObjectRep*>(c), inChunk);
      return;
  }
}

Counted* repOf(std::uintptr_t entry) noexcept {
  if (entry & kPlaced) entry &= (std::uintptr_t{1} << kPlaceShift) - 1;
  return reinterpret_cast<Counted*>(entry & ~(kTypeBits | kPlaced));
}
std::uint16_t placeOf(std::uintptr_t entry) noexcept {
  return entry & kPlaced ? static_cast<std::uint16_t>(entry >> kPlaceShift) : 0;
}

// The bytes of a new representation: placed by the running thread's arena, or a block of the
// heap's own (inChunk 0). A chunk's blocks are 8-byte aligned: one that needs more is the heap's.
void* allocate(std::size_t n, std::uint16_t& inChunk, std::size_t align = alignof(Counted)) {
  inChunk = 0;
  if (align <= 8) {
    if (void* block = heap::Arena::place(n, inChunk)) return block;
  }
  return heap::allocate(n);
}

void release(void* rep, std::uint16_t inChunk) noexcept {
  if (inChunk == 0) {
    heap::release(rep);
  } else {
    heap::Arena::release(rep, inChunk);
  }
}

template <class Rep>
Rep* placedAt(Rep* rep, std::uint16_t inChunk) noexcept {
  rep->header.live.inChunk = inChunk;
  return rep;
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
  std::uint16_t inChunk = 0;
  // A class's own object lives for the process: it never holds a document's chunk.
  void* mem = classObject ? heap::allocate(size)
                          : allocate(size, inChunk, native ? native->align : alignof(ObjectRep));
  auto* rep = placedAt(startsWithHeader(new (mem) ObjectRep(c)), inChunk);
  std::uninitialized_default_construct_n(rep->slots(), slotCount);
  if (native) {
    try {
      [[maybe_unused]] NativeState* state =
          native->construct(static_cast<char*>(mem) + c->nativeAt);
      assert(state == rep->native() && "a native state starts with its NativeState");
    } catch (...) {
      std::destroy_n(rep->slots(), slotCount);  // no native state to destroy
      rep->~ObjectRep();
      release(rep, inChunk);
      heap::Arena::settle();
      throw;
    }
  }
  return rep;
}

void ObjectRep::free(ObjectRep* rep, std::uint16_t inChunk) noexcept {
  if (NativeState* state = rep->native()) rep->nativeType()->destroy(state);
  std::destroy_n(rep->slots(), rep->slotCount());
  rep->~ObjectRep();
  release(rep, inChunk);
}

StringRep* StringRep::make(std::string_view text) {
  const std::size_t room = text.size() >= kRoomFrom ? kReadRoom : 0;
  std::uint16_t inChunk;
  void* mem = allocate(sizeof(StringRep) + text.size() + room, inChunk);
  auto* rep = placedAt(startsWithHeader(new (mem) StringRep(text.size())), inChunk);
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
  const std::uint16_t inChunk = rep->header.live.inChunk;
  if (rep->size & kAdopted) std::destroy_at(rep->adopted());
  rep->~StringRep();
  release(rep, inChunk);
}

ArrayRep* ArrayRep::make(std::size_t room) {
  if (room > ArrayItems::kRoom) throw std::bad_alloc();
  std::uint16_t inChunk;
  void* mem = allocate(ArrayHead::bytesFor(room), inChunk);
  return placedAt(startsWithHeader(new (mem) ArrayRep(static_cast<std::uint32_t>(room))), inChunk);
}

void ArrayRep::free(ArrayRep* rep, std::uint16_t inChunk) noexcept {
  rep->~ArrayRep();
  release(rep, inChunk);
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
  constexpr std::size_t kFree = (kTypeBits | kPlaced) + 1;  // the low bits an entry takes
  static_assert(alignof(StringRep) >= kFree && alignof(ArrayRep) >= kFree &&
                alignof(BlockRep) >= kFree && alignof(ObjectRep) >= kFree);
  const Counted::Type type = c->type();
  if (type == Counted::Type::String) {  // holds nothing: freed at once, while it is in the cache
    StringRep::free(static_cast<StringRep*>(c));
    if (!draining) heap::Arena::settle();
    return;
  }
  if (type == Counted::Type::Object && ReceiverHold::adopt(c)) return;
  const std::uint16_t inChunk = c->header.live.inChunk;  // the header is the link from here on
  if (draining) {
    c->header.deadLink = deadHead;
    deadHead = entryOf(c, type, inChunk);
    return;
  }
  draining = true;
  free(c, type, inChunk);
  while (deadHead) {
    const std::uintptr_t entry = deadHead;
    Counted* next = repOf(entry);
    deadHead = next->header.deadLink;
    free(next, static_cast<Counted::Type>(entry & kTypeBits), placeOf(entry));
  }
  draining = false;
  heap::Arena::settle();
}

}  // namespace core::detail
