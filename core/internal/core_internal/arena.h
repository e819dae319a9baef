// Arenas: the representations made of one document, side by side in chunks.
//
// A document read is tens of thousands of small arrays, objects and strings, made together and
// mostly dropped together. Each in a block of its own, it pays the heap's size classes (an empty
// array of 24 bytes takes 32, a five-element one 112 of 128). While an Arena lives, the
// representations of arrays, objects and strings its thread makes lie one after the other in
// chunks of the arena's, each at its exact size; a chunk is freed when the last representation in
// it goes, on whatever thread. What a program keeps of a document keeps the chunks it lies in, so
// a value that outlives the rest of its document holds at most one chunk (kMaxChunk bytes), a
// small part of a document large enough for an arena (kWorthFrom).
#pragma once

#include <cstddef>
#include <cstdint>

#include <rigprobe/core/api.h>

namespace core::heap {

class CORE_API Arena {
 public:
  // The largest chunk; and the largest representation placed in one: larger ones have blocks
  // of their own, which the heap serves without rounding much.
  static constexpr std::size_t kMaxChunk = 16 * 1024;
  static constexpr std::size_t kMaxPlaced = 2 * 1024;
  // A document of fewer bytes is left to the heap: what the arena saves there is little, and a
  // value a program keeps of it would keep a chunk many times its own size.
  static constexpr std::size_t kWorthFrom = 64 * 1024;

  // Places this thread's representations from now on, until the arena ends or another one
  // starts; expectedBytes (the length of the text read, say) decides whether it places at all
  // and sizes the chunks.
  explicit Arena(std::size_t expectedBytes) noexcept;
  // Stops placing; the thread places where it did before. The chunks stay while their
  // representations live.
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // For the core's makers of representations: n bytes from the running thread's current arena,
  // 8-byte aligned, and their distance from their chunk's start in 8-byte units (inChunk, never
  // 0); null when no arena places, n is above kMaxPlaced, or no chunk can be had.
  static void* place(std::size_t n, std::uint16_t& inChunk) noexcept;
  // Gives back a block from place, from any thread. The running thread counts what it gave back
  // of one chunk and tells the chunk in one step, at settle () or when a block of another chunk
  // comes: the chunk goes with the last of its blocks.
  static void release(void* block, std::uint16_t inChunk) noexcept;
  // Tells the chunk what the running thread gave back of it so far.
  static void settle() noexcept;
  // The chunks of all arenas not yet freed, for tests: chunks kept too long show here.
  static std::size_t liveChunks() noexcept;

  struct Chunk;  // what a chunk starts with (arena.cpp)

 private:
  bool takeChunk(std::size_t n) noexcept;
  void retire() noexcept;  // stops filling the chunk at hand

  Arena* outer_;
  std::size_t expected_;
  std::size_t taken_ = 0;  // bytes of the chunks taken so far
  Chunk* chunk_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::uint32_t placed_ = 0;  // blocks placed in chunk_
};

}  // namespace core::heap
