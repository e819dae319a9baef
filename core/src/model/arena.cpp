// Arenas: chunks filled one block after the other and freed with their last block.
//
// A chunk counts its live blocks. While an arena fills it, the count holds kHeld over the blocks
// placed, so that blocks given back meanwhile never bring it to zero; retiring the chunk takes
// that hold off. Blocks given back are counted per thread and told to their chunk in one atomic
// step per run of blocks of the same chunk: a document is mostly dropped in the order it was
// made, so dropping it costs about one atomic step per chunk, not per block.
#include "core_internal/arena.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cstdint>
#include <new>

#include "core_internal/heap.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORE_ARENA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORE_ARENA_POISON 1
#endif
#endif
#if CORE_ARENA_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace core::heap {

struct Arena::Chunk {
  std::atomic<std::uint32_t> live;
  std::uint32_t bytes;
};

namespace {

constexpr std::uint32_t kHeld = std::uint32_t{1} << 31;
constexpr std::size_t kUnit = 8;
constexpr std::size_t kMinChunk = 2 * 1024;
static_assert(Arena::kMaxChunk / kUnit <= 0xFFFF, "a block's place in its chunk fits 16 bits");

__attribute__((tls_model("initial-exec"))) constinit thread_local Arena* current = nullptr;
std::atomic<std::size_t> chunksLive{0};

// What the running thread gave back of one chunk and did not tell it yet.
struct Unsettled {
  Arena::Chunk* chunk;
  std::uint32_t blocks;
};
__attribute__((tls_model("initial-exec"))) constinit thread_local Unsettled unsettled{nullptr, 0};

void poison([[maybe_unused]] void* at, [[maybe_unused]] std::size_t n) noexcept {
#if CORE_ARENA_POISON
  ASAN_POISON_MEMORY_REGION(at, n);
#endif
}
void unpoison([[maybe_unused]] void* at, [[maybe_unused]] std::size_t n) noexcept {
#if CORE_ARENA_POISON
  ASAN_UNPOISON_MEMORY_REGION(at, n);
#endif
}

// Takes count blocks off the chunk's count; the last frees it.
void drop(Arena::Chunk* chunk, std::uint32_t count) noexcept {
  if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
    unpoison(chunk, chunk->bytes);
    heap::release(chunk);
    chunksLive.fetch_sub(1, std::memory_order_relaxed);
  }
}

}  // namespace

Arena::Arena(std::size_t expectedBytes) noexcept : outer_(current), expected_(expectedBytes) {
  current = expectedBytes >= kWorthFrom ? this : nullptr;
}

Arena::~Arena() {
  retire();
  current = outer_;
}

void* Arena::place(std::size_t n, std::uint16_t& inChunk) noexcept {
  Arena* a = current;
  if (!a || n > kMaxPlaced) return nullptr;
  n = (n + kUnit - 1) & ~(kUnit - 1);
  if (static_cast<std::size_t>(a->end_ - a->next_) < n && !a->takeChunk(n)) return nullptr;
  char* block = a->next_;
  a->next_ += n;
  ++a->placed_;
  unpoison(block, n);
  inChunk = static_cast<std::uint16_t>((block - reinterpret_cast<char*>(a->chunk_)) / kUnit);
  return block;
}

void Arena::release(void* block, std::uint16_t inChunk) noexcept {
  assert(inChunk != 0);
  auto* chunk = reinterpret_cast<Chunk*>(static_cast<char*>(block) - std::size_t{inChunk} * kUnit);
  poison(block, kUnit);  // the header: a count taken or dropped after this is caught
  if (unsettled.chunk != chunk) {
    settle();
    unsettled.chunk = chunk;
  }
  ++unsettled.blocks;
}

void Arena::settle() noexcept {
  if (!unsettled.chunk) return;
  drop(unsettled.chunk, unsettled.blocks);
  unsettled = {nullptr, 0};
}

std::size_t Arena::liveChunks() noexcept {
  return chunksLive.load(std::memory_order_relaxed);
}

bool Arena::takeChunk(std::size_t n) noexcept {
  retire();
  // As much as the document is expected to need yet, and once it needs more than expected, a
  // quarter of what it took so far: the last chunk stays small against the whole.
  const std::size_t want = taken_ < expected_ ? expected_ - taken_ : taken_ / 4;
  const std::size_t bytes =
      std::bit_ceil(std::clamp(std::max(want, sizeof(Chunk) + n), kMinChunk, kMaxChunk));
  void* mem = nullptr;
  try {
    mem = allocate(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A block's queue entry keeps its place in the high 16 bits of its address (counted.cpp).
  if (reinterpret_cast<std::uintptr_t>(mem) + bytes > (std::uintptr_t{1} << 48)) {
    heap::release(mem);
    current = nullptr;  // this arena places nothing more
    return false;
  }
  chunksLive.fetch_add(1, std::memory_order_relaxed);
  chunk_ = new (mem) Chunk{{kHeld}, static_cast<std::uint32_t>(bytes)};
  next_ = static_cast<char*>(mem) + sizeof(Chunk);
  end_ = static_cast<char*>(mem) + bytes;
  placed_ = 0;
  taken_ += bytes;
  poison(next_, static_cast<std::size_t>(end_ - next_));
  return true;
}

void Arena::retire() noexcept {
  if (!chunk_) return;
  Chunk* chunk = chunk_;
  chunk_ = nullptr;
  next_ = end_ = nullptr;
  drop(chunk, kHeld - placed_);
}

}  // namespace core::heap
