// The process handles of this library and the operations on a process by its id.
//
// A process handle is the pidfd of a child; its thread handle is a second descriptor of the
// same pidfd. Only handles issued here are ever waited on, queried or closed: any other number
// is answered as "no such handle".
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "os/child.h"

namespace procrun::os {

using Handle = std::int64_t;

struct Started {
  Handle process;
  Handle thread;
  pid_t pid;
  std::shared_ptr<Child> child;
};

// Takes a freshly spawned, not yet reaped child of this process under watch; `suspended` for a
// child held before its program. nullopt when no pidfd can be had for it (it is then killed and
// reaped, so nothing runs unwatched) and the reason is recorded as the thread's start error.
std::optional<Started> adoptChild(pid_t pid, bool suspended = false);

// The child a handle names; null when the handle is not one of ours.
std::shared_ptr<Child> childOf(Handle handle);
// Lets the child of a thread handle go on (Child::resume); nullopt for any other number.
std::optional<std::uint32_t> resumeThread(Handle handle);
// Closes a handle of ours; other numbers are left alone. Closing the process handle of a child
// that still runs hands it to the reaper.
void closeHandle(Handle handle);

// Operations by id. `own` is the child the asking object started: when the id is its id, the
// answer comes from that child even after the id has been given to another process. Any other
// asker gets the answer of the child of ours that the id names (Child::ownsItsId), so an ended
// child whose handle is still open answers everyone alike, whoever's query reaped it.
// The exit code (259 while running); nullopt when the process cannot be opened or its exit
// code cannot be read (a process this library did not start that has ended).
std::optional<std::uint32_t> exitCodeById(pid_t pid, const std::shared_ptr<Child>& own);
// nullopt when the process cannot be opened; otherwise whether termination succeeded.
std::optional<bool> terminateById(pid_t pid, std::uint32_t code, const std::shared_ptr<Child>& own);

}  // namespace procrun::os
