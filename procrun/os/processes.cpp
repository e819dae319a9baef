#include "os/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <unordered_map>

#include "logic/exit_code.h"
#include "os/descriptors.h"
#include "os/reaper.h"
#include "os/start_error.h"

namespace procrun::os {

namespace {

struct Entry {
  std::shared_ptr<Child> child;
  bool isThread;  // the thread handle owns its descriptor; the child owns the process handle's
};

struct Table {
  std::mutex mutex;
  std::unordered_map<Handle, Entry> byHandle;
  std::unordered_map<pid_t, std::weak_ptr<Child>> byPid;  // children of ours, newest per id
};

Table& table() {
  static auto* t = new Table;  // handles may be closed during static destruction
  return *t;
}

int openPidfd(pid_t pid) {
  return aboveStandard(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
}

// A child of ours that the id still names (Child::ownsItsId): one not yet reaped, or one whose
// kept exit code answers for the id while its process handle is open.
std::shared_ptr<Child> childWithId(pid_t pid) {
  std::shared_ptr<Child> child;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.byPid.find(pid);
    if (it != t.byPid.end()) child = it->second.lock();
  }
  return child && child->ownsItsId() ? child : nullptr;
}

void forgetExpired(Table& t) {
  if (t.byPid.size() < 1024) return;
  std::erase_if(t.byPid, [](const auto& kv) { return kv.second.expired(); });
}

}  // namespace

std::optional<Started> adoptChild(pid_t pid, bool suspended) {
  const int pidfd = openPidfd(pid);
  const int threadFd = pidfd < 0 ? -1 : fcntl(pidfd, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
  if (threadFd < 0) {
    const int error = errno;
    setStartError(error);
    const bool gone = pidfd < 0 && error == ESRCH;  // reaped elsewhere: the id may be reused
    if (pidfd >= 0) close(pidfd);
    if (!gone) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    return std::nullopt;
  }
  auto child = std::make_shared<Child>(pid, pidfd, suspended);
  Table& t = table();
  std::lock_guard lock(t.mutex);
  forgetExpired(t);
  t.byHandle[pidfd] = Entry{child, false};
  t.byHandle[threadFd] = Entry{child, true};
  t.byPid[pid] = child;
  return Started{pidfd, threadFd, pid, std::move(child)};
}

std::shared_ptr<Child> childOf(Handle handle) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.byHandle.find(handle);
  return it == t.byHandle.end() ? nullptr : it->second.child;
}

std::optional<std::uint32_t> resumeThread(Handle handle) {
  std::shared_ptr<Child> child;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.byHandle.find(handle);
    if (it == t.byHandle.end() || !it->second.isThread) return std::nullopt;
    child = it->second.child;
  }
  return child->resume();
}

void closeHandle(Handle handle) {
  Entry entry;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.byHandle.find(handle);
    if (it == t.byHandle.end()) return;
    entry = std::move(it->second);
    t.byHandle.erase(it);
  }
  if (entry.isThread) {
    close(static_cast<int>(handle));
  } else if (!entry.child->release()) {
    reapWhenEnded(std::move(entry.child));
  }
}

std::optional<std::uint32_t> exitCodeById(pid_t pid, const std::shared_ptr<Child>& own) {
  if (own && own->pid() == pid) return own->exitCode();
  if (auto child = childWithId(pid)) return child->exitCode();
  const int fd = openPidfd(pid);
  if (fd < 0) return std::nullopt;
  pollfd p{fd, POLLIN, 0};
  const bool ended = poll(&p, 1, 0) != 0;
  close(fd);
  if (ended) return std::nullopt;  // the code of a process we did not start cannot be read
  return kStillActive;
}

std::optional<bool> terminateById(pid_t pid, std::uint32_t code,
                                  const std::shared_ptr<Child>& own) {
  if (own && own->pid() == pid) return own->terminate(code);
  if (auto child = childWithId(pid)) return child->terminate(code);
  const int fd = openPidfd(pid);
  if (fd < 0) return std::nullopt;
  const bool done = syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0) == 0;
  close(fd);
  return done;
}

}  // namespace procrun::os
