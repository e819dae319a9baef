/*
 * StandardStreams turns three caller handles into private close-on-exec copies that a child later
 * places at 0, 1 and 2, and CStrings builds argv and environment arrays that borrow the caller's
 * strings.
 */
#include "os/spawn_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace procrun::os {

StandardStreams::~StandardStreams() {
  for (int fd : fds_) {
    if (fd >= 0) close(fd);
  }
}

bool StandardStreams::prepare(const std::array<std::int64_t, 3>& handles) {
  for (std::size_t i = 0; i < handles.size(); ++i) {
    const std::int64_t handle = handles[i];
    if (handle < 0 || handle > std::numeric_limits<int>::max()) {
      errno = EBADF;
      return false;
    }
    int source = static_cast<int>(handle);
    int opened = -1;
    // A handle of 0 means /dev/null: read-only for input, write-only for output and error.
    if (handle == 0) {
      opened = open("/dev/null", (i == 0 ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
      if (opened < 0) return false;
      source = opened;
    }
    // The copy takes the lowest free number of 3 or above, for example 3, 4 and 5 when nothing
    // else is open.
    fds_[i] = fcntl(source, F_DUPFD_CLOEXEC, 3);
    const int error = errno;
    if (opened >= 0) close(opened);
    // Copies made so far stay in fds_ and are closed by the destructor.
    if (fds_[i] < 0) {
      errno = error;
      return false;
    }
  }
  return true;
}

CStrings::CStrings(const std::vector<std::string>& strings) {
  pointers_.reserve(strings.size() + 1);
  // The pointers borrow each string's storage, so the strings must outlive this object.
  for (const std::string& s : strings) pointers_.push_back(const_cast<char*>(s.c_str()));
  pointers_.push_back(nullptr);
}

}  // namespace procrun::os
