// The re-entrant lock of an object's SYNC methods.
#pragma once

#include <atomic>
#include <cstdint>

#include <rigprobe/core/api.h>
#include <rigprobe/core/one_thread.h>

namespace core {

namespace detail {
// The running thread's number for SYNC locks, 0 until the thread first takes one. Plain
// thread-local storage, so that taking a lock reads it inline.
extern CORE_API __thread std::uint32_t syncThreadNumber __attribute__((tls_model("initial-exec")));
}  // namespace detail

// The re-entrant lock of an object's SYNC methods, in 12 bytes: every object carries one. Taking
// a free lock is one atomic compare-and-swap and giving it back a plain store: a thread that goes
// to sleep on the lock pays for the fence the release would otherwise need (see lockContended).
// Waiting threads sleep in the kernel. Usable with std::lock_guard and friends.
class CORE_API SyncLock {
 public:
  // Takes the lock, waiting while another thread holds it; raises nothing. Taking a free lock is
  // inline: every SYNC method does it.
  void lock() noexcept {
    const std::uint32_t me = thisThread();
    if (holder_.load(std::memory_order_relaxed) == me) {
      ++depth_;
      return;
    }
    if (detail::oneThread() && holder_.load(std::memory_order_relaxed) == 0) {
      holder_.store(me, std::memory_order_relaxed);  // no other thread to take it meanwhile
    } else {
      std::uint32_t expected = 0;
      if (!holder_.compare_exchange_strong(expected, me, std::memory_order_acquire)) {
        lockContended(me);
      }
    }
    depth_ = 1;
  }
  // Takes the lock when no other thread holds it, without waiting; raises nothing.
  bool try_lock() noexcept;
  // Gives back one taking of the lock (the last one frees it); raises nothing.
  void unlock() noexcept {
    if (--depth_ > 0) return;
    holder_.store(0, std::memory_order_release);
    // Either a thread about to sleep sees the store above, or this load sees it announced.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_relaxed) != 0) [[unlikely]] wakeOne();
  }

 private:
  // A number unique to the running thread among the live ones, never 0.
  static std::uint32_t thisThread() noexcept {
    const std::uint32_t n = detail::syncThreadNumber;
    return n != 0 ? n : numberThisThread();
  }
  static std::uint32_t numberThisThread() noexcept;
  void lockContended(std::uint32_t me) noexcept;
  void wakeOne() noexcept;
  std::atomic<std::uint32_t> holder_{0};    // the holding thread's number, 0 when free
  std::atomic<std::uint32_t> sleepers_{0};  // threads asleep or about to sleep on the lock
  std::uint32_t depth_ = 0;                 // re-entries of the holder
};
static_assert(sizeof(SyncLock) == 12);

}  // namespace core
