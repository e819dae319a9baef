// Allocation-failure injection for tests: a program linked with core_failing_allocations has its
// own operator new (and mi_malloc, for the value heap), which makes one chosen allocation of the
// calling thread fail.
#pragma once

#include <exception>
#include <functional>

namespace core_testing {

// One run of a call with one allocation failing.
struct FailedRun {
  bool reached;                // the call made the allocation that was to fail
  std::exception_ptr escaped;  // what left the call, null for nothing
};

// Runs call with its k-th allocation (1-based, counted on this thread) failing as
// std::bad_alloc. Allocations after that one succeed again.
FailedRun runFailingAllocation(long k, const std::function<void()>& call);

// Runs call once for each allocation it makes, with exactly that one failing, and hands each
// run to check with its k; stops after the first run that no longer reaches its k, or when
// check returns false.
void forEachFailingAllocation(const std::function<void()>& call,
                              const std::function<bool(long k, const FailedRun&)>& check);

}  // namespace core_testing
