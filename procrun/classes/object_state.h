// What a runner object keeps besides its members: the start-up record, the text copies its
// address fields point at, the environment dictionary it made last and the child it started
// last. It is the object's native state, out of reach of members, subclasses and code blocks, and
// freed with the object; freeing it also frees a dictionary and closes handles the object still
// owns.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <rigprobe/core/value.h>
#include "core_internal/native_state.h"
#include "os/child.h"
#include "os/low_text.h"
#include "os/processes.h"
#include "record/startup_record.h"

namespace procrun {

struct ObjectState : core::NativeState {
  StartupRecord record;
  std::array<std::unique_ptr<os::LowText>, 2> texts;  // in the order of kOwnedTexts
  std::int64_t dictionary = 0;                        // made by this object, if still there
  std::shared_ptr<os::Child> child;                   // started last, for the operations by id
  os::Handle processHandle = 0;                       // issued to this object, not yet closed
  os::Handle threadHandle = 0;

  ObjectState() = default;
  ~ObjectState();
  // Closes the handles issued to this object that still name its child: a running child goes to
  // the reaper. For a start that replaces them, and for the object's end.
  void closeIssuedHandles();
};

// The state of an instance of "_TRunProcess_base_" or a subclass; raises for other objects.
inline ObjectState& stateOf(core::ObjectView self) {
  return core::nativeState<ObjectState>(self);
}

}  // namespace procrun
