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
  // Take, try and give back the lock; they raise nothing.
  void lock() noexcept;
  bool try_lock() noexcept;
  void unlock() noexcept;

 private:
  void lockContended() noexcept;
  std::atomic<std::uintptr_t> owner_{0};  // the holding thread
  std::atomic<std::uint32_t> state_{0};   // 0 free, 1 held, 2 held with sleepers
  std::uint32_t depth_ = 0;               // re-entries of the holder
};

}  // namespace core
