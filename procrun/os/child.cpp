/*
 * Tracks one child through its pidfd under a mutex. Waits poll the descriptor; status queries and
 * terminate reap the child with a non-blocking waitid. release closes the descriptor once the
 * child is reaped and no wait still sleeps on it. waiters_ and released_ together decide when
 * pidfd_ closes, so a release during a wait defers the close until that wait returns.
 */
#include "os/child.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "logic/exit_code.h"

namespace procrun::os {

Child::~Child() {
  if (pidfd_ >= 0) close(pidfd_);
}

int Child::pidfd() const {
  std::lock_guard lock(mutex_);
  return pidfd_;
}

bool Child::reapLocked() {
  if (reaped_) return true;
  siginfo_t info{};
  // WNOHANG keeps the call from blocking while the mutex is held. si_pid stays 0 when the child
  // has not yet ended.
  if (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd_), &info, WEXITED | WNOHANG) !=
      0) {
    reaped_ = true;  // reaped elsewhere in this process (ECHILD): the code is lost
    return true;
  }
  if (info.si_pid == 0) return false;  // still running
  reaped_ = true;
  exitCode_ = exitCodeOf(Ending{info.si_code == CLD_EXITED, info.si_status}, requestedCode_);
  return true;
}

void Child::closeWhenUnusedLocked() {
  if (!released_ || waiters_ > 0 || pidfd_ < 0) return;
  close(pidfd_);
  pidfd_ = -1;
}

WaitOutcome Child::wait(std::optional<std::chrono::milliseconds> limit) {
  int fd;
  {
    std::lock_guard lock(mutex_);
    // When pidfd_ is below 0 and reaped_ is set, the child was reaped and released, so the wait
    // reports Ended at once.
    if (pidfd_ < 0) return reaped_ ? WaitOutcome::Ended : WaitOutcome::Failed;
    fd = pidfd_;
    ++waiters_;
  }
  pollfd p{fd, POLLIN, 0};
  timespec ts{};
  if (limit) {
    // A negative limit counts as 0. A limit of 1500 ms becomes 1 s and 500000000 ns.
    const std::int64_t ms = std::max<std::int64_t>(limit->count(), 0);
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  }
  const int ready = ppoll(&p, 1, limit ? &ts : nullptr, nullptr);
  // errno is read straight after ppoll so that later calls cannot overwrite it.
  const int error = errno;
  std::lock_guard lock(mutex_);
  --waiters_;
  closeWhenUnusedLocked();
  if (ready > 0) return WaitOutcome::Ended;
  if (ready == 0) return WaitOutcome::TimedOut;
  return error == EINTR ? WaitOutcome::Interrupted : WaitOutcome::Failed;
}

std::optional<std::uint32_t> Child::resume() {
  std::lock_guard lock(mutex_);
  if (!suspended_) return 0;
  if (pidfd_ < 0 || syscall(SYS_pidfd_send_signal, pidfd_, SIGCONT, nullptr, 0) != 0) {
    return std::nullopt;
  }
  suspended_ = false;
  return 1;
}

bool Child::ownsItsId() const {
  std::lock_guard lock(mutex_);
  return !reaped_ || !handleClosed_;
}

std::optional<std::uint32_t> Child::exitCode() {
  std::lock_guard lock(mutex_);
  if (!reapLocked()) return kStillActive;
  return exitCode_;
}

bool Child::terminate(std::uint32_t code) {
  std::lock_guard lock(mutex_);
  if (reapLocked()) return false;
  // The code is stored before the signal so that a reap that sees SIGKILL reports it. It is
  // dropped again if the signal cannot be sent.
  requestedCode_ = code;
  if (syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) == 0) return true;
  requestedCode_.reset();
  return false;
}

bool Child::release() {
  std::lock_guard lock(mutex_);
  // handleClosed_ is set even for a running child, so ownsItsId turns false as soon as that child
  // is reaped.
  handleClosed_ = true;
  if (!reapLocked()) return false;
  released_ = true;
  closeWhenUnusedLocked();
  return true;
}

}  // namespace procrun::os
