/*
 * Creates pipes whose ends are numbered 3 or above and lack close-on-exec, and switches or copies
 * descriptors between inheritable and non-inheritable.
 */
#include "os/pipes.h"

#include <fcntl.h>
#include <unistd.h>

#include "os/descriptors.h"

namespace procrun::os {

std::optional<PipeEnds> createInheritablePipe(std::size_t size) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  fds[0] = aboveStandard(fds[0]);
  fds[1] = aboveStandard(fds[1]);
  // If either end could not be lifted, the other end is closed too, so a failure leaks no
  // descriptor; aboveStandard has already closed the failed one.
  if (fds[0] < 0 || fds[1] < 0) {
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
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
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
