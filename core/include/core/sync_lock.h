// The re-entrant lock of an object's SYNC methods.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/api.h"

namespace core {

// The re-entrant lock of an object's SYNC methods. Uncontended locking is one atomic
// exchange; waiting threads sleep in the kernel. Usable with std::lock_guard and friends.
class CORE_API SyncLock {
 public:
  // Take, try and give back the lock; they raise nothing. Taking and giving back a free lock are
  // inline: every SYNC method does both.
  void lock() noexcept {
    const std::uintptr_t me = thisThread();
    if (owner_.load(std::memory_order_relaxed) == me) {
      ++depth_;
      return;
    }
    std::uint32_t expected = 0;
    if (!state_.compare_exchange_strong(expected, 1, std::memory_order_acquire)) lockContended();
    owner_.store(me, std::memory_order_relaxed);
    depth_ = 1;
  }
  bool try_lock() noexcept;
  void unlock() noexcept {
    if (--depth_ > 0) return;
    owner_.store(0, std::memory_order_relaxed);
    if (state_.exchange(0, std::memory_order_release) == 2) wakeOne();
  }

 private:
  // A number unique to the running thread among the live ones.
  static std::uintptr_t thisThread() noexcept {
#if defined(__has_builtin) && __has_builtin(__builtin_thread_pointer)
    return reinterpret_cast<std::uintptr_t>(__builtin_thread_pointer());
#else
    return threadMarker();
#endif
  }
  static std::uintptr_t threadMarker() noexcept;
  void lockContended() noexcept;
  void wakeOne() noexcept;
  std::atomic<std::uintptr_t> owner_{0};  // the holding thread
  std::atomic<std::uint32_t> state_{0};   // 0 free, 1 held, 2 held with sleepers
  std::uint32_t depth_ = 0;               // re-entries of the holder
};

}  // namespace core
