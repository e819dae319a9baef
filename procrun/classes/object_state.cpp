/*
 * Destroying the state frees any environment dictionary the object still owns and closes its
 * issued handles that still name its child.
 */
#include "classes/object_state.h"

#include "logic/env_dictionary.h"

namespace procrun {

ObjectState::~ObjectState() {
  if (dictionary) envdict::destroy(dictionary);
  closeIssuedHandles();
}

void ObjectState::closeIssuedHandles() {
  for (os::Handle handle : {processHandle, threadHandle}) {
    if (handle && os::childOf(handle) == child) os::closeHandle(handle);
  }
  processHandle = 0;
  threadHandle = 0;
}

}  // namespace procrun
