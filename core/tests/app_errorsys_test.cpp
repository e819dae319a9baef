/*
 * Tests the error text that `failureText` builds, and `runProgram`, which runs a setup step and
 * then a main step under an error handler. `failureOf` turns a failing operation into the error
 * value passed to the handler. The death tests show that an unrecovered failure exits with status
 * 1, printing the text and a call list. On a display it also requests a message box, whose request
 * is printed by a replaced answerer.
 */
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <rigprobe/core/app.h>
#include <rigprobe/core/core.h>

using namespace core;
using ::testing::HasSubstr;

namespace {

// Returns the error value `guardedCall` hands to its handler, or NIL when `op` does not fail.
Value failureOf(const std::function<void()>& op) {
  return guardedCall(
      [&] {
        op();
        return Value();
      },
      [](Value& e) { return e; });
}

}  // namespace

TEST(StandardErrorHandler, FailureTextNamesTheFailure) {
  // Position 5 is outside a one-element array, so this raises.
  Value err = failureOf([] { Array{1}.at(5); });
  ASSERT_TRUE(err.isObject());
  const std::string text = failureText(err);
  EXPECT_THAT(text, HasSubstr("Fehler BASE/2: " + err.get("description").string()));
  EXPECT_THAT(text, HasSubstr("\r\n"));

  // Each added field adds one line of its own to the text.
  err.set("operation", "ADEL");
  err.set("args", Array{Value("x"), Value(5)});
  err.set("filename", "/tmp/f");
  const std::string detailed = failureText(err);
  EXPECT_THAT(detailed, HasSubstr("Operation: ADEL\r\n"));
  EXPECT_THAT(detailed, HasSubstr("Argumente: C:x N:5\r\n"));
  EXPECT_THAT(detailed, HasSubstr("Datei: /tmp/f\r\n"));
}

TEST(StandardErrorHandler, FailureTextOfOtherValues) {
  EXPECT_EQ(failureText(Value("kaputt")), "Fehler: kaputt\r\n");
  EXPECT_EQ(failureText(Value()), "Fehler: NIL\r\n");
  // For an object that is no error, only the leading word is checked.
  EXPECT_EQ(failureText(newObject(DATAOBJECT())).substr(0, 7), "Fehler:");
}

TEST(StandardErrorHandler, ProgramRunsSetUpThenMainUnderTheHandler) {
  std::vector<std::string> order;
  Value before = ERRORBLOCK();
  Value inMain;
  EXPECT_EQ(runProgram([&] { order.push_back("appsys"); },
                       [&] {
                         order.push_back("main");
                         inMain = ERRORBLOCK();
                       }),
            0);
  EXPECT_EQ(order, (std::vector<std::string>{"appsys", "main"}));
  EXPECT_TRUE(inMain.isBlock());
  // The handler installed for main is gone once `runProgram` returns.
  EXPECT_EQ(ERRORBLOCK(), before);
}

TEST(StandardErrorHandlerDeathTest, UnrecoveredFailureEndsTheProgramWithItsText) {
  // Without `DISPLAY` the box path is not taken, so only the printed text is matched.
  unsetenv("DISPLAY");
  EXPECT_EXIT(runProgram([] {}, [] { Value(1).send("noSuchMessage"); }),
              ::testing::ExitedWithCode(1), "Fehler BASE/3.*noSuchMessage(.|\n)*Aufrufe:");
}

TEST(StandardErrorHandlerDeathTest, OnADisplayTheFailureIsAlsoShownInABox) {
  EXPECT_EXIT(
      {
        setenv("DISPLAY", ":0", 1);
        setConfirmAnswerer([](const ConfirmRequest& r) {
          // Prints the request's fields so the death test can match them on stderr.
          fprintf(stderr, "box '%s' buttons %d style %d\n", r.title.c_str(), r.buttons, r.style);
          return IDOK;
        });
        runProgram([] {}, [] { Array{}.at(1); });
      },
      ::testing::ExitedWithCode(1), "box 'Programmfehler' buttons 0 style 16");
}

// Runs in this process, so `runProgram` returns the status rather than exiting.
TEST(StandardErrorHandler, FailureEscapingAsExceptionEndsWithStatusOne) {
  unsetenv("DISPLAY");
  ::testing::internal::CaptureStderr();
  const int status =
      runProgram([] {},
                 [] {
                   ERRORBLOCK(Value());  // no handler: the failure becomes a C++ exception
                   Array{}.at(3);
                 });
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_THAT(shown, HasSubstr("Fehler BASE/2"));
}
