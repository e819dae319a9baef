#include "os/child.h"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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

bool Child::reaped() const {
  std::lock_guard lock(mutex_);
  return reaped_;
}

std::optional<std::uint32_t> Child::exitCode() {
  std::lock_guard lock(mutex_);
  if (!reapLocked()) return kStillActive;
  return exitCode_;
}

bool Child::terminate(std::uint32_t code) {
  std::lock_guard lock(mutex_);
  if (reapLocked()) return false;
  requestedCode_ = code;
  if (syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) == 0) return true;
  requestedCode_.reset();
  return false;
}

bool Child::release() {
  std::lock_guard lock(mutex_);
  if (!reapLocked()) return false;
  if (pidfd_ >= 0) close(pidfd_);
  pidfd_ = -1;
  return true;
}

}  // namespace procrun::os
