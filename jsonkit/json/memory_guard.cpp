#include "memory_guard.h"

#include "core/error.h"

namespace jsonkit {

void raiseOutOfMemory(const char* operation) {
  core::raise(core::GenCode::Overflow, "Not enough memory", operation);
}

}  // namespace jsonkit
