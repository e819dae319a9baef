// Starting a child process: on the plain path with posix_spawn, on the logon path and for a
// suspended start by fork and exec.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/account.h"

namespace procrun::os {

struct SpawnRequest {
  std::string program;  // the file to run; empty: argv[0], found like posix_spawnp
  std::vector<std::string> argv;
  std::optional<std::vector<std::string>> environment;  // nullopt: the caller's environment
  std::optional<std::string> workDir;                   // nullopt: the caller's directory
  bool inheritHandles = false;  // false: only the three standard handles reach the child
  // Descriptors for the child's standard input, output and error; 0 gives it /dev/null.
  std::optional<std::array<std::int64_t, 3>> standardHandles;
  bool newProcessGroup = false;
  bool newSession = false;
  // The child stops (SIGSTOP) with everything in place but before its program runs; SIGCONT
  // lets it go on. A program that cannot be found fails the start as usual.
  bool suspended = false;
};

// The id of the started child; nullopt when it could not be started (no program, a handle that
// is no open descriptor, a working directory that cannot be entered, ...), the errno value that
// tells why then recorded as the thread's start error (os/start_error.h).
std::optional<pid_t> spawnChild(const SpawnRequest& request);
// The same under the account's user, group and supplementary groups.
std::optional<pid_t> spawnChildAs(const SpawnRequest& request, const Account& account);

}  // namespace procrun::os
