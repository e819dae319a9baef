// The kernel's futex and membarrier calls.
#include "os/futex.h"

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace core::os {

namespace {

// The word as the kernel sees it: the atomic's own bytes.
std::uint32_t* address(std::atomic<std::uint32_t>& word) noexcept {
  // The static_assert guarantees the atomic has no bytes beyond its 32-bit value, so the pointer
  // handed to the kernel covers exactly the word the atomic holds.
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  return reinterpret_cast<std::uint32_t*>(&word);
}

bool registerBarrier() noexcept {
  return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

}  // namespace

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, long timeoutNs) noexcept {
  // Only the nanoseconds field is set, and a timeoutNs of 0 passes a null timeout below, so that
  // wait has no time limit.
  timespec timeout{0, timeoutNs};
  syscall(SYS_futex, address(word), FUTEX_WAIT_PRIVATE, expected,
          timeoutNs ? &timeout : nullptr, nullptr, 0);
}

void futexWakeOne(std::atomic<std::uint32_t>& word) noexcept {
  syscall(SYS_futex, address(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool barrierEverywhere() noexcept {
  // The function-local static registers once, on the first call; if registration failed, every
  // later call returns false without attempting the barrier.
  static const bool registered = registerBarrier();
  return registered && syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
}

std::uint32_t threadId() noexcept {
  return static_cast<std::uint32_t>(::gettid());
}

}  // namespace core::os
