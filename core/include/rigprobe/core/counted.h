// Reference counting of the shared representations behind strings, arrays, code blocks and
// objects: the header every representation starts with, and taking and dropping a reference.
#pragma once

#include <atomic>
#include <cstdint>

#include <rigprobe/core/api.h>
#include <rigprobe/core/one_thread.h>

namespace core::detail {

// Base of every shared representation: an 8-byte header, the count and what the representation
// is (no virtual table, so small arrays and strings stay within the allocator's smaller size
// classes). Counts are atomic because values cross threads; the last release hands the
// representation to a per-thread drain queue, so freeing a structure nested a million deep
// never recurses. A dead representation no longer needs its count, so the queue links through
// the same 8 bytes.
struct CORE_API Counted {
  enum class Type : std::uint8_t { String, Array, Block, Object };
  struct Live {
    std::atomic<std::uint32_t> refs;
    Type type;
    std::uint8_t unused;
    // Where a representation placed in an arena's chunk lies: its distance from the chunk's
    // start in 8-byte units; 0 for one of the heap's blocks of its own.
    std::uint16_t inChunk;
  };
  union Header {
    Live live;
    std::uintptr_t deadLink;  // the next dead representation, with its type and place
    explicit Header(Type t) noexcept : live{{1}, t, 0, 0} {}
  } header;

  explicit Counted(Type t) noexcept : header(t) {}
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  Type type() const noexcept { return header.live.type; }
};
static_assert(sizeof(Counted) == 8);

// Every representation derives from Counted alone, so its header lies at its own address: a
// handle reaches the count inline, where the representation's type is not defined (debug builds
// check each representation where it is made, startsWithHeader).
template <class Rep>
inline Counted* headerOf(Rep* rep) noexcept {
  return reinterpret_cast<Counted*>(rep);
}

inline void retain(Counted* c) noexcept {
  if (!c) return;
  auto& refs = c->header.live.refs;
  if (oneThread()) {
    refs.store(refs.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  } else {
    refs.fetch_add(1, std::memory_order_relaxed);
  }
}
CORE_API void destroy(Counted* c) noexcept;
// The holder of the only reference needs no atomic step: no other thread holds one to take
// another, and the acquiring load sees what earlier holders wrote before they let go.
inline void release(Counted* c) noexcept {
  if (!c) return;
  auto& refs = c->header.live.refs;
  if (refs.load(std::memory_order_acquire) == 1) {
    refs.store(0, std::memory_order_relaxed);
    destroy(c);
  } else if (oneThread()) {
    refs.store(refs.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);  // stays >= 1
  } else if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    destroy(c);
  }
}

struct StringRep;
struct ArrayRep;
struct BlockRep;
struct ObjectRep;
struct Access;  // the core's own access to representations

}  // namespace core::detail
