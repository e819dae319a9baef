// The re-entrant lock of an object's SYNC methods.
#pragma once

#include <atomic>
#include <cstdint>

#include <rigprobe/core/api.h>
#include <rigprobe/core/one_thread.h>

namespace core {

// The re-entrant lock of an object's SYNC methods. Taking a free lock is one atomic
// compare-and-swap and giving it back a plain store: a thread that goes to sleep on the lock pays
// for the fence the release would otherwise need (see lockContended). Waiting threads sleep in
// the kernel. Usable with std::lock_guard and friends.
class CORE_API SyncLock {
 public:
  // Takes the lock, waiting while another thread holds it; raises nothing. Taking a free lock is
  // inline: every SYNC method does it.
  void lock() noexcept {
    const std::uintptr_t me = thisThread();
    if (owner_.load(std::memory_order_relaxed) == me) {
      ++depth_;
      return;
    }
    if (detail::oneThread() && state_.load(std::memory_order_relaxed) == 0) {
      state_.store(1, std::memory_order_relaxed);  // no other thread to take it meanwhile
    } else {
      std::uint32_t expected = 0;
      if (!state_.compare_exchange_strong(expected, 1, std::memory_order_acquire)) lockContended();
    }
    owner_.store(me, std::memory_order_relaxed);
    depth_ = 1;
  }
  // Takes the lock when no other thread holds it, without waiting; raises nothing.
  bool try_lock() noexcept;
  // Gives back one taking of the lock (the last one frees it); raises nothing.
  void unlock() noexcept {
    if (--depth_ > 0) return;
    owner_.store(0, std::memory_order_relaxed);
    state_.store(0, std::memory_order_release);
    // Either a thread about to sleep sees the store above, or this load sees it announced.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_relaxed) != 0) [[unlikely]] wakeOne();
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
  std::atomic<std::uintptr_t> owner_{0};    // the holding thread
  std::atomic<std::uint32_t> state_{0};     // 0 free, 1 held
  std::atomic<std::uint32_t> sleepers_{0};  // threads asleep or about to sleep on the lock
  std::uint32_t depth_ = 0;                 // re-entries of the holder
};

}  // namespace core
