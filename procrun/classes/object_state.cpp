#include "classes/object_state.h"

#include "core/activation.h"
#include "core/klass.h"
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

ObjectState& stateOf(const core::Object& self) {
  // The state member is protected: reach it as a method of the object's own class does.
  core::Activation act("_TRunProcess_base_:state", &self.classRep());
  core::Value& slot = self.ivar(kStateMember);
  if (slot.isNil()) {
    auto state = std::make_shared<ObjectState>();
    slot = core::Value(core::Block([state](core::Args&) {
      return core::Value(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(state.get())));
    }));
  }
  return *reinterpret_cast<ObjectState*>(static_cast<std::intptr_t>(slot.block()().toInt()));
}

}  // namespace procrun
