// A text argument of the wrong kind names the JSON function called, not the checked access it
// applied to the argument.
#include <functional>

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>
#include "failure_operation.h"

using core::Array;
using core::Value;
using namespace jsonkit;

TEST(FailureNames, JsonFunctionsNameTheFunctionCalled) {
  const core::testing::ExpectedOperation cases[] = {
      {[] { JSON_UNSERIALIZE(5); }, "JSON_UNSERIALIZE"},
      {[] { JSON_UNESCAPE_STRING(Array{}); }, "JSON_UNESCAPE_STRING"},
      {[] { JSON_ESCAPE_STRING(true); }, "JSON_ESCAPE_STRING"},
      {[] { JSON_PRETTY_OUT(5); }, "JSON_PRETTY_OUT"},
      {[] { JSON_CONDENSE_OUT(5); }, "JSON_CONDENSE_OUT"},
  };
  core::testing::expectOperations(cases);
}
