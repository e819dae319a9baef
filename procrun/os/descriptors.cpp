/*
 * Moves a descriptor numbered below 3 to the lowest free number from 3 up, keeping its
 * close-on-exec flag, and closes the low one.
 */
#include "os/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace procrun::os {

int aboveStandard(int fd) {
  if (fd < 0 || fd >= kFirstFreeDescriptor) return fd;
  const int flags = fcntl(fd, F_GETFD);
  const int lifted =
      flags < 0 ? -1
                : fcntl(fd, (flags & FD_CLOEXEC) ? F_DUPFD_CLOEXEC : F_DUPFD, kFirstFreeDescriptor);
  close(fd);
  return lifted;
}

}  // namespace procrun::os
