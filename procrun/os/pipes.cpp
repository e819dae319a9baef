#include "os/pipes.h"

#include <fcntl.h>
#include <unistd.h>

namespace procrun::os {

namespace {

constexpr int kFirstFree = 3;

// Moves a descriptor that landed on 0, 1 or 2 (the caller had closed a standard stream) above.
bool liftAboveStandard(int& fd) {
  if (fd >= kFirstFree) return true;
  const int lifted = fcntl(fd, F_DUPFD, kFirstFree);
  close(fd);
  fd = lifted;
  return lifted >= 0;
}

}  // namespace

std::optional<PipeEnds> createInheritablePipe(std::size_t size) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  if (!liftAboveStandard(fds[0]) || !liftAboveStandard(fds[1])) {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
    return std::nullopt;
  }
  // The capacity is a suggestion, as on the platform the interface comes from.
  if (size > 0) fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(size));
  return PipeEnds{fds[0], fds[1]};
}

std::optional<int> duplicateNonInheritable(int fd) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, kFirstFree);
  if (copy < 0) return std::nullopt;
  return copy;
}

bool makeNonInheritable(int fd) {
  const int flags = fcntl(fd, F_GETFD);
  return flags >= 0 && fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
}

bool isInheritable(int fd) {
  const int flags = fcntl(fd, F_GETFD);
  return flags >= 0 && !(flags & FD_CLOEXEC);
}

void closeDescriptor(int fd) {
  close(fd);
}

}  // namespace procrun::os
