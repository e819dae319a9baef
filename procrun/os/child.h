// One child process started by this library, reached through its pidfd so that no operation can
// ever reach another process that later received the same id.
//
// The child is reaped as soon as any operation sees that it has ended; its exit code is kept.
// All members are guarded by one mutex, since the background reaper (reaper.h) may reap a
// released child while its object asks for the exit code by id.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "logic/wait_rules.h"

namespace procrun::os {

class Child {
 public:
  // `suspended`: the child was started held before its program (see resume).
  Child(pid_t pid, int pidfd, bool suspended = false)
      : pid_(pid), pidfd_(pidfd), suspended_(suspended) {}
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const noexcept { return pid_; }
  // The pidfd; -1 once the child has been reaped and released.
  int pidfd() const;

  // Sleeps in the kernel until the child ends, the time passes or a signal interrupts the wait.
  // The descriptor stays open for the whole wait, whoever releases the child meanwhile.
  WaitOutcome wait(std::optional<std::chrono::milliseconds> limit);

  // The exit code, 259 while the child runs; nullopt when the status cannot be had (someone
  // else in this process reaped the child).
  std::optional<std::uint32_t> exitCode();
  // Ends a running child with SIGKILL; its exit code becomes `code`. False for a child that has
  // ended already or cannot be signalled.
  bool terminate(std::uint32_t code);
  // Whether its id still names it for this process: until it is reaped (from then on the id may
  // name another process in the system), and after that for as
  // long as its process handle is open (as an open handle keeps a process's id on Windows), so
  // that every object asking by id finds its kept exit code, whoever asked first.
  bool ownsItsId() const;
  // Lets a child started suspended go on. The previous suspend count: 1 when it was held, 0 when
  // not; nullopt when it cannot be signalled.
  std::optional<std::uint32_t> resume();
  // No handle names the child any more: closes the descriptor once the child has been reaped
  // (or, while a wait sleeps on it, as that wait returns). Returns whether the child is done
  // with (false: the reaper must watch it until it ends).
  bool release();

 private:
  bool reapLocked();
  void closeWhenUnusedLocked();

  mutable std::mutex mutex_;
  const pid_t pid_;
  int pidfd_;
  bool reaped_ = false;
  bool released_ = false;
  bool handleClosed_ = false;  // release was called, whether or not the child had ended
  bool suspended_;
  int waiters_ = 0;  // waits sleeping on pidfd_, which stays open until they return
  std::optional<std::uint32_t> exitCode_;  // set when reaped with a known status
  std::optional<std::uint32_t> requestedCode_;
};

}  // namespace procrun::os
