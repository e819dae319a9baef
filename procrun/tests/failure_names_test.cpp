// A wrong argument names the procrun function called, not the primitive it applied (STRTRAN,
// a checked access, "[]").
#include <functional>

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/procrun/procrun.h>
#include "failure_operation.h"

using core::Array;
using core::Value;
using namespace procrun;

TEST(FailureNames, ProcrunFunctionsNameTheFunctionCalled) {
  const core::testing::ExpectedOperation cases[] = {
      {[] { RUNPROC(5); }, "RUNPROC"},
      {[] { RUNPROC("true", Value(), Value(), "x"); }, "RUNPROC"},
      {[] { RESUMETHREAD(1e30); }, "RESUMETHREAD"},
      {[] { COLOR2HEX(Array{1}); }, "COLOR2HEX"},
      {[] {
         COLOR2HEX(Array{1, "x", 3});
       },
       "COLOR2HEX"},
  };
  core::testing::expectOperations(cases);
}
