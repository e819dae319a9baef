// A wrong argument to a function or method names what the caller called, not the primitive
// (a checked access, "+", "[]") that it happened to apply.
#include <functional>

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/arrayfunctions.h>
#include <rigprobe/toolbelt/arraylist.h>
#include <rigprobe/toolbelt/arrayservice.h>
#include <rigprobe/toolbelt/tokenlist.h>
#include "failure_operation.h"

using core::Array;
using core::Value;
using namespace toolbelt;

// Each entry pairs a call given a wrong argument with the name its error must report, and
// expectOperations checks each one. Array functions report their own name. Methods report
// Class:message, so the expected name is ArrayList:del rather than whatever primitive del used
// inside.
TEST(FailureNames, CollectionsNameTheFunctionOrMethodCalled) {
  const Value list = core::newObject(ARRAYLIST());
  const Value tokens = core::newObject(TOKENLIST());
  const Value service = core::newObject(OOARRAYSERVICE());
  const core::testing::ExpectedOperation cases[] = {
      {[] { AMOVE(5, 1, 1); }, "AMOVE"},
      {[] { AMOVE(Array{1}, true, true); }, "AMOVE"},
      {[] { AMOVE2(Array{1}, "x", 1); }, "AMOVE2"},
      {[] { ASWITCH(Array{1}, 1, 5); }, "ASWITCH"},
      {[] { A2COMPARE(Array{}, Array{}); }, "A2COMPARE"},
      {[] { ACOMPARE("x", Array{}); }, "ACOMPARE"},
      {[] { ACOMPARE(Array{}, Array{}, 5); }, "ACOMPARE"},
      {[] { ARRAY2STRING(true); }, "ARRAY2STRING"},
      {[&] { list.send("del", "x"); }, "ArrayList:del"},
      {[&] { tokens.send("add", 5); }, "TokenList:add"},
      {[&] { service.send("goForward", "x"); }, "ooArrayService:goForward"},
  };
  core::testing::expectOperations(cases);
}
