// What a failure tells: the exception text carries what the ErrorObject holds, the operation is
// the one the caller called, and a BREAK nobody catches says what it carried before the end.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include "failure_operation.h"

using namespace core;
using core::testing::operationOf;

namespace {

// The ErrorException that op ends in.
std::string whatOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const ErrorException& e) {
    return e.what();
  }
  return "nothing raised";
}

// A class whose C++ methods apply primitives to their arguments, as a library's methods do.
Value namingClass() {
  return defineClass("ErrorNamingTest", [](ClassBuilder& c) {
    c.method("length", [](ObjectView, Args& a) { return Value(a.get(1).str().size()); });
    c.method("second", [](ObjectView, Args& a) { return a.get(1).array().at(2); });
    c.method("viaBlock", [](ObjectView, Args& a) { return a.get(1).block()(); });
    c.method("relay", [](ObjectView, Args& a) { return a.get(1).send("noSuchMessage"); });
  });
}

}  // namespace

TEST(ErrorText, WhatCarriesWhatTheErrorObjectHolds) {
  struct Case {
    const char* name;
    std::function<void()> op;
    std::string what;
  } cases[] = {
      {"index outside the array",
       [] {
         Array{1, 2, 3}.at(7);
       },
       "Array access out of bounds ([]) with arguments A:{3 elements}, N:7; BASE/2"},
      {"texts quoted and cut", [] { Value(std::string(50, 'x')) + Value(1); },
       "Operands cannot be added (+) with arguments C:\"" + std::string(40, 'x') +
           "...\", N:1; BASE/1"},
      {"kinds without a text", [] { Value() - Value(Block([](Args&) { return Value(); })); },
       "Operands cannot be subtracted (-) with arguments U, B; BASE/1"},
      {"an object by its class", [] { newObject(DATAOBJECT()) * Value(2); },
       "Operands cannot be multiplied (*) with arguments O:DataObject, N:2; BASE/1"},
      {"no arguments", [] { raise(GenCode::Os, "Cannot", "OPEN"); }, "Cannot (OPEN); BASE/11"},
      {"file and OS error",
       [] {
         ErrorInfo info;
         info.genCode = GenCode::Os;
         info.description = "Cannot open";
         info.operation = "FOPEN";
         info.filename = "/tmp/x";
         info.osCode = 2;
         raise(std::move(info));
       },
       "Cannot open (FOPEN); BASE/11, /tmp/x, OS error 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(whatOf(c.op), c.what) << c.name;
}

// A primitive applied by a method on its caller's behalf names the method; one the caller's own
// code applies (a block, or C++ outside any method) keeps its name, and so does a failure that
// is about a message or member.
TEST(ErrorText, FailuresNameTheOperationTheCallerCalled) {
  const Value o = newObject(namingClass());
  struct Case {
    const char* name;
    std::function<void()> op;
    const char* operation;
  } cases[] = {
      {"checked access in a method", [&] { o.send("length", 5); }, "ErrorNamingTest:length"},
      {"index in a method", [&] { o.send("second", Array{1}); }, "ErrorNamingTest:second"},
      {"primitive in the caller's block",
       [&] { o.send("viaBlock", Block([](Args&) { return LEN(Value(5)); })); }, "LEN"},
      {"message not understood", [&] { o.send("relay", o); }, "ErrorNamingTest:noSuchMessage"},
      {"outside any activation", [] { Value(5).str(); }, "str"},
      {"a core function called directly", [] { LEN(Value(5)); }, "LEN"},
  };
  for (const Case& c : cases) EXPECT_EQ(operationOf(c.op), c.operation) << c.name;
}

// The death tests' own statements run inside a try block: a noexcept call lets the BREAK reach
// std::terminate as it does in a program that catches nothing.
TEST(UncaughtBreakDeathTest, SaysWhatTheBreakCarried) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A breaking handler installed with no guarded region around the failure.
  const auto breakOutsideRegions = []() noexcept {
    ERRORBLOCK(Value(breakingHandler()));
    Array{1, 2, 3}.at(7);
  };
  const auto breakWithText = []() noexcept { BREAK(Value("kaputt")); };
  EXPECT_DEATH(
      breakOutsideRegions(),
      "BREAK outside any guarded region.*\n.*Array access out of bounds\nOperation: \\[\\]\n"
      "Argumente: A:\\{1, 2, 3\\} N:7");
  EXPECT_DEATH(breakWithText(), "BREAK outside any guarded region.*\nFehler: kaputt");
}
