// Descriptors this library keeps stay clear of 0, 1 and 2. A caller that runs with a standard
// stream closed (a service) would otherwise get one of them back from pipe(), pidfd_open() or
// eventfd(): a process handle of 0 reads as "no handle", and the caller's own later open of a
// standard stream would land elsewhere.
#pragma once

namespace procrun::os {

inline constexpr int kFirstFreeDescriptor = 3;

// The descriptor itself when it is 3 or above; else a copy at 3 or above with the same
// close-on-exec flag, the original closed. -1 (and fd closed) when no copy can be made; -1 stays
// -1.
int aboveStandard(int fd);

}  // namespace procrun::os
