// The SYNC lock: a re-entrant mutex on one atomic word, sleeping on the kernel's futex when
// contended.
#include <cassert>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include <rigprobe/core/value.h>
#include "os/futex.h"

namespace core {

__thread std::uint32_t detail::syncThreadNumber = 0;

// The kernel's thread id, asked once per thread: below 2^22, the most process ids the kernel
// hands out. A child of fork keeps its parent thread's number, as it keeps what that thread held.
std::uint32_t SyncLock::numberThisThread() noexcept {
  const std::uint32_t id = os::threadId();
  assert(id != 0 && id <= kHolder);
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
    if (word_.compare_exchange_weak(expected, me, std::memory_order_acquire)) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  const bool fenced = os::barrierEverywhere();
  for (;;) {
    std::uint32_t held = 0;
    if (word_.compare_exchange_strong(held, me, std::memory_order_acquire)) break;
    os::futexWait(word_, held, fenced ? 0 : 1'000'000);  // while the word stays as it is
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

bool SyncLock::try_lock() noexcept {
  const std::uint32_t me = thisThread();
  const std::uint32_t word = word_.load(std::memory_order_relaxed);
  if ((word & kHolder) == me) {
    reenter(word);
    return true;
  }
  std::uint32_t expected = 0;
  return word_.compare_exchange_strong(expected, me, std::memory_order_acquire);
}

namespace {
// Re-entries past what the lock's word counts, by lock, for the running thread: a recursion of
// SYNC methods a thousand deep on one object.
thread_local std::vector<std::pair<const SyncLock*, std::uint64_t>> beyondWord;
}  // namespace

void SyncLock::reenterBeyondWord() noexcept {
  for (auto& [lock, count] : beyondWord) {
    if (lock == this) {
      ++count;
      return;
    }
  }
  try {
    beyondWord.emplace_back(this, 1);
  } catch (const std::bad_alloc&) {
    std::abort();  // a taking that could not be counted could never be given back
  }
}

void SyncLock::leave(std::uint32_t word) noexcept {
  if ((word & kReentries) == kReentries) {
    for (auto it = beyondWord.begin(); it != beyondWord.end(); ++it) {
      if (it->first == this) {
        if (--it->second == 0) beyondWord.erase(it);
        return;
      }
    }
  }
  word_.store(word - kOneReentry, std::memory_order_relaxed);
}

void SyncLock::wakeOne() noexcept {
  os::futexWakeOne(word_);
}

}  // namespace core
