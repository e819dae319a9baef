#include "os/start_error.h"

namespace procrun::os {

namespace {

// Per thread, like errno: a start on one thread never overwrites another thread's reason.
thread_local int lastError = 0;

}  // namespace

void setStartError(int code) noexcept {
  lastError = code;
}

int startError() noexcept {
  return lastError;
}

}  // namespace procrun::os
