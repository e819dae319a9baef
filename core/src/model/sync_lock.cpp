// The SYNC lock: a re-entrant mutex on one atomic word, sleeping on the kernel's futex when
// contended.
#include <rigprobe/core/value.h>
#include "os/futex.h"

namespace core {

// Any address unique to the running thread identifies it, where the thread pointer is not at hand.
std::uintptr_t SyncLock::threadMarker() noexcept {
  __attribute__((tls_model("initial-exec"))) thread_local char marker;
  return reinterpret_cast<std::uintptr_t>(&marker);
}

// The release of the lock is a plain store followed by a look at the sleepers, which the
// processor may reorder. A thread that is going to sleep therefore makes every running thread of
// the process pass a full barrier after announcing itself: a release that its wait could miss
// then sees the announcement and wakes it. Where the kernel refuses that barrier, sleepers wake
// every millisecond to look again instead.
void SyncLock::lockContended() noexcept {
  for (int spin = 0; spin < 64; ++spin) {
    std::uint32_t expected = 0;
    if (state_.compare_exchange_weak(expected, 1, std::memory_order_acquire)) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  const bool fenced = os::barrierEverywhere();
  for (;;) {
    std::uint32_t expected = 0;
    if (state_.compare_exchange_strong(expected, 1, std::memory_order_acquire)) break;
    os::futexWait(state_, 1, fenced ? 0 : 1'000'000);  // while the lock is held
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

bool SyncLock::try_lock() noexcept {
  std::uintptr_t me = thisThread();
  if (owner_.load(std::memory_order_relaxed) == me) {
    ++depth_;
    return true;
  }
  std::uint32_t expected = 0;
  if (!state_.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return false;
  owner_.store(me, std::memory_order_relaxed);
  depth_ = 1;
  return true;
}

void SyncLock::wakeOne() noexcept {
  os::futexWakeOne(state_);
}

}  // namespace core
