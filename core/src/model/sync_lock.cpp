// The SYNC lock: a re-entrant mutex on one atomic word, sleeping on the kernel's futex when
// contended.
#include <rigprobe/core/value.h>
#include "os/futex.h"

namespace core {

__thread std::uint32_t detail::syncThreadNumber = 0;

// The kernel's thread id, asked once per thread. A child of fork keeps its parent thread's
// number, as it keeps what that thread held.
std::uint32_t SyncLock::numberThisThread() noexcept {
  const std::uint32_t id = os::threadId();
  detail::syncThreadNumber = id;
  return id;
}

// The release of the lock is a plain store followed by a look at the sleepers, which the
// processor may reorder. A thread that is going to sleep therefore makes every running thread of
// the process pass a full barrier after announcing itself: a release that its wait could miss
// then sees the announcement and wakes it. Where the kernel refuses that barrier, sleepers wake
// every millisecond to look again instead.
void SyncLock::lockContended(std::uint32_t me) noexcept {
  for (int spin = 0; spin < 64; ++spin) {
    std::uint32_t expected = 0;
    if (holder_.compare_exchange_weak(expected, me, std::memory_order_acquire)) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  const bool fenced = os::barrierEverywhere();
  for (;;) {
    std::uint32_t holder = 0;
    if (holder_.compare_exchange_strong(holder, me, std::memory_order_acquire)) break;
    os::futexWait(holder_, holder, fenced ? 0 : 1'000'000);  // while that thread holds it
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

bool SyncLock::try_lock() noexcept {
  const std::uint32_t me = thisThread();
  if (holder_.load(std::memory_order_relaxed) == me) {
    ++depth_;
    return true;
  }
  std::uint32_t expected = 0;
  if (!holder_.compare_exchange_strong(expected, me, std::memory_order_acquire)) return false;
  depth_ = 1;
  return true;
}

void SyncLock::wakeOne() noexcept {
  os::futexWakeOne(holder_);
}

}  // namespace core
