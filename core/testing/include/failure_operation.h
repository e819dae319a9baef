// The operation that a failure names, for tests that check which function a failure blames.
#pragma once

#include <functional>
#include <span>
#include <string>

#include <gtest/gtest.h>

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

// A call and the operation its failure must name.
struct ExpectedOperation {
  std::function<void()> call;
  const char* operation;
};

// Checks that each call fails naming its operation.
inline void expectOperations(std::span<const ExpectedOperation> cases) {
  for (const ExpectedOperation& c : cases) EXPECT_EQ(operationOf(c.call), c.operation);
}

}  // namespace core::testing
