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

// The re-entrant lock of an object's SYNC methods, in 8 bytes: every object carries one. One
// word holds the holder's thread number and how often it re-entered. Taking a free lock is one
// atomic compare-and-swap and giving it back a plain store: a thread that goes to sleep on the
// lock pays for the fence the release would otherwise need (see lockContended). Waiting threads
// sleep in the kernel. Usable with std::lock_guard and friends.
class CORE_API SyncLock {
 public:
  // Takes the lock, waiting while another thread holds it; raises nothing. Taking a free lock is
  // inline: every SYNC method does it.
  void lock() noexcept {
    const std::uint32_t me = thisThread();
    const std::uint32_t word = word_.load(std::memory_order_relaxed);
    if ((word & kHolder) == me) {
      reenter(word);
      return;
    }
    if (detail::oneThread() && word == 0) {
      word_.store(me, std::memory_order_relaxed);  // no other thread to take it meanwhile
    } else {
      std::uint32_t expected = 0;
      if (!word_.compare_exchange_strong(expected, me, std::memory_order_acquire)) {
        lockContended(me);
      }
    }
  }
  // Takes the lock when no other thread holds it, without waiting; raises nothing.
  bool try_lock() noexcept;
  // Gives back one taking of the lock (the last one frees it); raises nothing.
  void unlock() noexcept {
    const std::uint32_t word = word_.load(std::memory_order_relaxed);
    if (word & kReentries) [[unlikely]] {
      leave(word);
      return;
    }
    word_.store(0, std::memory_order_release);
    // Either a thread about to sleep sees the store above, or this load sees it announced.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_relaxed) != 0) [[unlikely]] wakeOne();
  }

 private:
  // A thread number (the kernel's thread id) is below 2^22; the bits above count re-entries.
  static constexpr std::uint32_t kHolder = (std::uint32_t{1} << 22) - 1;
  static constexpr std::uint32_t kOneReentry = kHolder + 1;
  static constexpr std::uint32_t kReentries = ~kHolder;

  // A number unique to the running thread among the live ones, never 0.
  static std::uint32_t thisThread() noexcept {
    const std::uint32_t n = detail::syncThreadNumber;
    return n != 0 ? n : numberThisThread();
  }
  static std::uint32_t numberThisThread() noexcept;
  // One more taking by the holder: counted in the word, or past its room beside it. Only the
  // holder writes the word while it is held (the others only compare it with 0).
  void reenter(std::uint32_t word) noexcept {
    if ((word & kReentries) != kReentries) [[likely]] {
      word_.store(word + kOneReentry, std::memory_order_relaxed);
    } else {
      reenterBeyondWord();
    }
  }
  void leave(std::uint32_t word) noexcept;
  void reenterBeyondWord() noexcept;
  void lockContended(std::uint32_t me) noexcept;
  void wakeOne() noexcept;
  std::atomic<std::uint32_t> word_{0};      // the holder's number and re-entries, 0 when free
  std::atomic<std::uint32_t> sleepers_{0};  // threads asleep or about to sleep on the lock
};
static_assert(sizeof(SyncLock) == 8);

}  // namespace core
