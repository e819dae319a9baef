/*
 * Starts a child with posix_spawn when no fork is needed. The request's stream handles are copied
 * and turned into dup2 actions, closing and directory change are added, signal and group
 * attributes are set, and the spawn runs with the request's argv and environment. Suspended
 * requests go to spawnByFork instead. Each failure records its errno as the thread's start error
 * and yields nullopt, and the FileActions and Attributes wrappers free their objects on every
 * return.
 */
#include "os/spawn.h"

#include <spawn.h>

#include <cerrno>
#include <csignal>

#include "os/spawn_support.h"
#include "os/start_error.h"

extern char** environ;

namespace procrun::os {

namespace {

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class Attributes {
 public:
  Attributes() { posix_spawnattr_init(&attr_); }
  ~Attributes() { posix_spawnattr_destroy(&attr_); }
  posix_spawnattr_t* get() { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

// The child starts with no signal blocked and SIGPIPE at its default, whatever the caller set.
void setAttributes(Attributes& attributes, const SpawnRequest& request) {
  // Without these flags the mask and default set below would be ignored.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(attributes.get(), &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(attributes.get(), &defaults);
  // A new session is also a new process group; asking for both would make the start fail.
  if (request.newSession) {
    flags |= POSIX_SPAWN_SETSID;
  } else if (request.newProcessGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 makes the child's own id its process group id.
    posix_spawnattr_setpgroup(attributes.get(), 0);
  }
  posix_spawnattr_setflags(attributes.get(), flags);
}

void addActions(FileActions& actions, const SpawnRequest& request, const StandardStreams& streams) {
  if (request.standardHandles) {
    // The copies in streams are all 3 or above, so no dup2 here overwrites a source still to be
    // placed.
    for (int target = 0; target < 3; ++target) {
      posix_spawn_file_actions_adddup2(actions.get(),
                                       streams.fds()[static_cast<std::size_t>(target)], target);
    }
  }
  // Actions run in order, so the standard handles are already at 0, 1 and 2 when everything from 3
  // up is closed.
  if (!request.inheritHandles) posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
  if (request.workDir) {
    posix_spawn_file_actions_addchdir_np(actions.get(), request.workDir->c_str());
  }
}

}  // namespace

std::optional<pid_t> spawnChild(const SpawnRequest& request) {
  if (request.argv.empty()) {
    setStartError(ENOENT);
    return std::nullopt;
  }
  // A suspended child has to stop before exec, which posix_spawn cannot arrange.
  if (request.suspended) return spawnByFork(request, nullptr);
  StandardStreams streams;
  if (request.standardHandles && !streams.prepare(*request.standardHandles)) {
    setStartError(errno);
    return std::nullopt;
  }
  FileActions actions;
  addActions(actions, request, streams);
  Attributes attributes;
  setAttributes(attributes, request);

  const CStrings argv(request.argv);
  std::optional<CStrings> envp;
  if (request.environment) envp.emplace(*request.environment);
  char* const* env = envp ? envp->get() : environ;

  pid_t pid = 0;
  // With no program, argv[0] is searched on PATH; a given program is used as that exact file.
  const int failed = request.program.empty()
                         ? posix_spawnp(&pid, request.argv[0].c_str(), actions.get(),
                                        attributes.get(), argv.get(), env)
                         : posix_spawn(&pid, request.program.c_str(), actions.get(),
                                       attributes.get(), argv.get(), env);
  // Both calls return the error number rather than setting errno.
  if (failed) {
    setStartError(failed);
    return std::nullopt;
  }
  return pid;
}

}  // namespace procrun::os
