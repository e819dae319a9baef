#include "memory_guard.h"

#include "core/error.h"

namespace jsonkit {

void raiseOutOfMemory(const char* operation) {
  core::raise(core::GenCode::Overflow, "Not enough memory", operation);
}

core::MethodFn guardedMethod(const char* name, core::Value (*fn)(core::Object&, core::Args&)) {
  return [name, fn](core::Object& self, core::Args& a) {
    return memoryGuarded(name, [&] { return fn(self, a); });
  };
}

}  // namespace jsonkit
