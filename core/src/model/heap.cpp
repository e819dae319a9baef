/*
 * Allocates through mimalloc when CORE_HEAP_MIMALLOC is set, else global new/delete; allocate
 * throws std::bad_alloc on failure.
 */
#include "core_internal/heap.h"

#include <new>

#if CORE_HEAP_MIMALLOC
#include <mimalloc.h>
#endif

namespace core::heap {

#if CORE_HEAP_MIMALLOC

void* allocate(std::size_t n) {
  if (void* block = mi_malloc(n)) return block;
  throw std::bad_alloc();
}

void release(void* block) noexcept {
  mi_free(block);
}

#else

void* allocate(std::size_t n) {
  return ::operator new(n);
}

void release(void* block) noexcept {
  ::operator delete(block);
}

#endif

}  // namespace core::heap
