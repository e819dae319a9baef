// Pieces shared by the two ways of starting a child.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "os/spawn.h"

namespace procrun::os {

// Private, close-on-exec copies of the descriptors a child takes as its standard handles, all
// numbered 3 or above so that placing them at 0, 1 and 2 can never overwrite one another.
class StandardStreams {
 public:
  StandardStreams() = default;
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  // False when a handle is not an open descriptor; errno tells why.
  bool prepare(const std::array<std::int64_t, 3>& handles);
  const std::array<int, 3>& fds() const noexcept { return fds_; }

 private:
  std::array<int, 3> fds_{-1, -1, -1};
};

// Starts the child by fork and exec: under the account's ids when one is given, else under the
// caller's (for what posix_spawn cannot do, such as a suspended start).
std::optional<pid_t> spawnByFork(const SpawnRequest& request, const Account* account);

// A null-terminated vector of C strings over a list of strings.
class CStrings {
 public:
  explicit CStrings(const std::vector<std::string>& strings);
  char* const* get() const noexcept { return pointers_.data(); }

 private:
  std::vector<char*> pointers_;
};

}  // namespace procrun::os
