// Watches released children that still run and reaps each as it ends, so that a released child
// leaves no zombie behind. The watching thread exists only while there is a child to watch.
#pragma once

#include <memory>

#include "os/child.h"

namespace procrun::os {

// Hands a released, still running child over; the reaper closes its descriptor once reaped.
void reapWhenEnded(std::shared_ptr<Child> child);

}  // namespace procrun::os
