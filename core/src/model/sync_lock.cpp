// The SYNC lock: a re-entrant mutex on one atomic word, sleeping on the kernel's futex (through
// std::atomic::wait) when contended.
#include "core/value.h"

namespace core {

// Any address unique to the running thread identifies it, where the thread pointer is not at hand.
std::uintptr_t SyncLock::threadMarker() noexcept {
  __attribute__((tls_model("initial-exec"))) thread_local char marker;
  return reinterpret_cast<std::uintptr_t>(&marker);
}

void SyncLock::lockContended() noexcept {
  for (int spin = 0; spin < 64; ++spin) {
    std::uint32_t expected = 0;
    if (state_.compare_exchange_weak(expected, 1, std::memory_order_acquire)) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  // Mark the lock as having sleepers, then sleep until the holder hands it back.
  while (state_.exchange(2, std::memory_order_acquire) != 0) state_.wait(2);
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
  state_.notify_one();
}

}  // namespace core
