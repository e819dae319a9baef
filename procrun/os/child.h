// One child process started by this library, reached through its pidfd so that no operation can
// ever reach another process that later received the same id.
//
// The child is reaped as soon as any operation sees that it has ended; its exit code is kept.
// All members are guarded by one mutex, since the background reaper (reaper.h) may reap a
// released child while its object asks for the exit code by id.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <optional>

namespace procrun::os {

class Child {
 public:
  Child(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const noexcept { return pid_; }
  // The pidfd; -1 once the child has been reaped and released.
  int pidfd() const;

  // The exit code, 259 while the child runs; nullopt when the status cannot be had (someone
  // else in this process reaped the child).
  std::optional<std::uint32_t> exitCode();
  // Ends a running child with SIGKILL; its exit code becomes `code`. False for a child that has
  // ended already or cannot be signalled.
  bool terminate(std::uint32_t code);
  // Whether the child has been reaped; from then on its id may name another process.
  bool reaped() const;
  // No handle names the child any more: closes the descriptor once the child has been reaped.
  // Returns whether it is closed (false: the reaper must watch it until it ends).
  bool release();

 private:
  bool reapLocked();

  mutable std::mutex mutex_;
  const pid_t pid_;
  int pidfd_;
  bool reaped_ = false;
  std::optional<std::uint32_t> exitCode_;  // set when reaped with a known status
  std::optional<std::uint32_t> requestedCode_;
};

}  // namespace procrun::os
