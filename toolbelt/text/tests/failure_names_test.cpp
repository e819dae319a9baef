// A wrong argument to a text function names that function, not the primitive (a checked access,
// LEN, LEFT, ROUND) that it happened to apply.
#include <functional>

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/roundfix.h>
#include <rigprobe/toolbelt/stringbuilder.h>
#include <rigprobe/toolbelt/strings.h>
#include "failure_operation.h"

using core::Array;
using core::Value;
using namespace toolbelt;

TEST(FailureNames, TextFunctionsNameTheFunctionCalled) {
  const Value builder = core::newObject(STRINGBUILDER());
  const core::testing::ExpectedOperation cases[] = {
      {[] { STRTRANVAR(5, "a"); }, "STRTRANVAR"},
      {[] { STRTRANPOS(Array{}, "a"); }, "STRTRANPOS"},
      {[] { STRINGLIST(true, "a"); }, "STRINGLIST"},
      {[] { STRINGMAX(5, 10); }, "STRINGMAX"},
      {[] { STRINGMAX("abcdef", "x"); }, "STRINGMAX"},
      {[] { STRINGLINE(5, 10); }, "STRINGLINE"},
      {[] { STRTRANAT("abc", 5, "x"); }, "STRTRANAT"},
      {[] { STRTRANAT("abc", "b", "x", "one"); }, "STRTRANAT"},
      {[] { STRSPLIT("a;b", 5); }, "STRSPLIT"},
      {[] { ROUNDFIX("x", 2); }, "ROUNDFIX"},
      {[] { ROUNDFIX(1.5, Array{}); }, "ROUNDFIX"},
  };
  core::testing::expectOperations(cases);
}
