// Anonymous pipes whose ends are inheritable or not: an inheritable descriptor is one without
// close-on-exec, which a child started with handle inheritance receives.
#pragma once

#include <cstddef>
#include <optional>

namespace procrun::os {

struct PipeEnds {
  int read;
  int write;
};

// A pipe with both ends inheritable, numbered 3 or above so that no end is mistaken for a
// standard handle or for "no handle" (0). A size above 0 asks the kernel for that capacity.
std::optional<PipeEnds> createInheritablePipe(std::size_t size);
// A non-inheritable duplicate of fd; nullopt when none can be made.
std::optional<int> duplicateNonInheritable(int fd);
bool makeNonInheritable(int fd);
bool isInheritable(int fd);
void closeDescriptor(int fd);

}  // namespace procrun::os
