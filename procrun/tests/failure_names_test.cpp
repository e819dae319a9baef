// A wrong argument names the procrun function called, not the primitive it applied (STRTRAN,
// a checked access, "[]").
#include <functional>

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/procrun/procrun.h>
#include "failure_operation.h"

using core::Array;
using core::Value;
using core::testing::operationOf;
using namespace procrun;

TEST(FailureNames, ProcrunFunctionsNameTheFunctionCalled) {
  struct Case {
    std::function<void()> call;
    const char* operation;
  } cases[] = {
      {[] { RUNPROC(5); }, "RUNPROC"},
      {[] { RUNPROC("true", Value(), Value(), "x"); }, "RUNPROC"},
      {[] { RESUMETHREAD(1e30); }, "RESUMETHREAD"},
      {[] { COLOR2HEX(Array{1}); }, "COLOR2HEX"},
      {[] {
         COLOR2HEX(Array{1, "x", 3});
       },
       "COLOR2HEX"},
  };
  for (const Case& c : cases) EXPECT_EQ(operationOf(c.call), c.operation);
}
