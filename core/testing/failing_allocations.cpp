#include "core_testing/failing_allocations.h"

#include <dlfcn.h>

#include <cstdlib>
#include <new>

namespace {

// The allocation to fail, counting down while armed; 0 when none.
thread_local long tlFailIn = 0;

void* allocate(std::size_t n) {
  if (tlFailIn > 0 && --tlFailIn == 0) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

// These operators are the program's own new and delete, a matched pair over malloc and free.
// GCC does not see that through inlining in some builds (ThreadSanitizer's) and calls the pair
// mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  return allocate(n);
}
void* operator new[](std::size_t n) {
  return allocate(n);
}
// The forms that answer failure with null (simdjson's buffers) count and fail the same way.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

// A core built with mimalloc keeps its values' storage there (core_internal/heap.h): the
// program's own mi_malloc stands in front of the library's and fails the same way, with null.
extern "C" __attribute__((visibility("default"))) void* mi_malloc(std::size_t n) {
  static const auto next = reinterpret_cast<void* (*)(std::size_t)>(dlsym(RTLD_NEXT, "mi_malloc"));
  if (tlFailIn > 0 && --tlFailIn == 0) return nullptr;
  return next(n);
}

namespace core_testing {

FailedRun runFailingAllocation(long k, const std::function<void()>& call) {
  FailedRun run{false, nullptr};
  tlFailIn = k;
  try {
    call();
  } catch (...) {
    run.escaped = std::current_exception();
  }
  run.reached = tlFailIn == 0;
  tlFailIn = 0;
  return run;
}

void forEachFailingAllocation(const std::function<void()>& call,
                              const std::function<bool(long k, const FailedRun&)>& check) {
  for (long k = 1;; ++k) {
    const FailedRun run = runFailingAllocation(k, call);
    if (!check(k, run) || !run.reached) return;
  }
}

}  // namespace core_testing
