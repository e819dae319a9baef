// The heap of value storage: the representations behind strings, arrays and objects, and the
// storage the family's containers keep beside them. A document or collection is tens of
// thousands of small blocks made and dropped together; a thread-caching allocator with
// per-size pages (mimalloc) serves them several times faster than the C library's malloc, and
// lays the blocks of one structure side by side. Builds for the sanitizers take operator new,
// so that every block stays under their watch.
#pragma once

#include <cstddef>

#include <rigprobe/core/api.h>

namespace core::heap {

// n bytes, aligned for any value; raises std::bad_alloc only.
CORE_API void* allocate(std::size_t n);
// Gives back a block from allocate, from any thread; null is ignored.
CORE_API void release(void* block) noexcept;

}  // namespace core::heap
