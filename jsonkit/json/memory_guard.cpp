/*
 * Failed allocations become value-core Overflow errors. guardedMethod wraps a plain method
 * function so that it runs under memoryGuarded with the method's name.
 */
#include "memory_guard.h"

#include <rigprobe/core/error.h>

namespace jsonkit {

void raiseOutOfMemory(const char* operation) {
  core::raise(core::GenCode::Overflow, "Not enough memory", operation);
}

core::MethodFn guardedMethod(const char* name, core::Value (*fn)(core::ObjectView, core::Args&)) {
  return [name, fn](core::ObjectView self, core::Args& a) {
    return memoryGuarded(name, [&] { return fn(self, a); });
  };
}

}  // namespace jsonkit
