// The operation that a failure names, for tests that check which function a failure blames.
#pragma once

#include <functional>
#include <string>

#include <rigprobe/core/error.h>

namespace core::testing {

// The operation member of the ErrorObject that op raises with no handler installed, or
// "nothing raised".
inline std::string operationOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const ErrorException& e) {
    return e.error().get("operation").string();
  }
  return "nothing raised";
}

}  // namespace core::testing
