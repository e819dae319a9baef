/*
 * Checks RUNPROC, which takes a program, its parameters, a working directory, environment pairs
 * and a wait flag. It returns true when the child exits with 0, or when the child started and is
 * not waited for. COLOR2HEX is checked too: it writes a colour as 0x followed by six hex digits,
 * or as 0x alone.
 */
#include <gtest/gtest.h>

#include "child_support.h"
#include <rigprobe/core/error.h>

namespace procrun {
namespace {

// Passed for every argument a call leaves unset.
const core::Value nil;

TEST(RunProc, WithoutArgumentsStartsNothing) {
  // With no program at all nothing is started and the result is false.
  EXPECT_EQ(RUNPROC(), core::Value(false));
}

struct RunCase {
  const char* name;
  // Null: nil is passed as the program.
  const char* program;
  const char* command;
  bool wait;
  bool result;
};

class RunProcResult : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunProcResult, IsTrueForExitCodeZeroOrStillRunning) {
  const RunCase& c = GetParam();
  const core::Value program = c.program ? core::Value(c.program) : nil;
  EXPECT_EQ(RUNPROC(program, c.command, nil, nil, c.wait), core::Value(c.result));
}

// Rows: when waited for, exit code 0 gives true and 1 gives false. A child not waited for counts
// as success. Quotes around the program are removed, and a missing program fails. With a nil
// program the command runs in the shell, so "exit 2" makes the result false.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunProcResult,
    ::testing::Values(RunCase{"ExitZeroWaited", "/bin/sh", "-c \"exit 0\"", true, true},
                      RunCase{"ExitOneWaited", "/bin/sh", "-c \"exit 1\"", true, false},
                      RunCase{"StillRunning", "sleep", "1", false, true},
                      RunCase{"QuotedProgramPath", "\"/bin/sh\"", "-c \"exit 0\"", true, true},
                      RunCase{"MissingProgram", "/nonexistent/x", "", true, false},
                      RunCase{"InterpreterCommand", nullptr, "exit 0", true, true},
                      RunCase{"InterpreterCommandFails", nullptr, "exit 2", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunProc, EnvironmentPairsApplyOnTopOfTheCallersEnvironment) {
  setenv("PROCRUN_KEPT", "yes", 1);
  const core::Value addX(core::Array{core::Array{"X", "1"}});
  // Pairs are applied on top of the inherited environment rather than replacing it: with X=1 the
  // child sees both X and PROCRUN_KEPT, and without the pair X is unset.
  EXPECT_EQ(RUNPROC("/bin/sh", R"(-c "test \"$X$PROCRUN_KEPT\" = 1yes")", nil, addX, true),
            core::Value(true));
  EXPECT_EQ(RUNPROC("/bin/sh", R"(-c "test \"$X\" = 1")", nil, nil, true), core::Value(false));

  // printenv fails for a variable that is not set.
  const core::Value dropPath(core::Array{core::Array{"PATH", nil}});
  EXPECT_EQ(RUNPROC("/usr/bin/printenv", "PATH", nil, nil, true), core::Value(true));
  EXPECT_EQ(RUNPROC("/usr/bin/printenv", "PATH", nil, dropPath, true), core::Value(false));
  unsetenv("PROCRUN_KEPT");
}

TEST(RunProc, DirectoryLosesItsQuotes) {
  // The quotes around the working directory are stripped before the child changes into it.
  EXPECT_EQ(RUNPROC("/bin/sh", R"(-c "test \"$(pwd)\" = /usr/bin")", "\"/usr/bin\"", nil, true),
            core::Value(true));
}

TEST(RunProc, PairThatIsNoArrayRaises) {
  // A text element such as X=1 is not accepted as a pair here and raises.
  EXPECT_THROW(RUNPROC("true", nil, nil, core::Array{"X=1"}, true), core::ErrorException);
}

TEST(RunProc, ThousandCallsLeaveNoDescriptorAndNoZombie) {
  // The first call runs before the count, so the baseline is taken after one complete call. Then
  // 1000 waited calls and 50 unwaited ones must leave no zombie and the descriptor count where it
  // was.
  RUNPROC("true", nil, nil, nil, true);
  const int before = testing::settledDescriptorCount();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(RUNPROC("true", nil, nil, nil, true), core::Value(true));
  for (int i = 0; i < 50; ++i) ASSERT_EQ(RUNPROC("true"), core::Value(true));  // not waited for
  EXPECT_TRUE(testing::eventually([] { return testing::zombieChildren().empty(); }));
  EXPECT_TRUE(testing::descriptorsBackTo(before));
}

struct ColourCase {
  const char* name;
  core::Value colour;
  const char* text;
};

class Color2Hex : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Color2Hex, WritesSixDigitsOrNone) {
  EXPECT_EQ(COLOR2HEX(GetParam().colour), core::Value(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, Color2Hex,
    ::testing::Values(ColourCase{"ArrayFromThirdToFirst", core::Array{1, 2, 3}, "0x030201"},
                      ColourCase{"NumberRedGreenBlue", 1 + 2 * 256 + 3 * 65536, "0x010203"},
                      ColourCase{"UpperCaseDigits", 0xABCDEF, "0xEFCDAB"},
                      ColourCase{"IntensitiesKeptInAByte", core::Array{300, -4, 127.6}, "0x8000FF"},
                      ColourCase{"NumberBeyondTheColours", 0x1000000, "0x"},
                      ColourCase{"NegativeNumber", -1, "0x"},
                      ColourCase{"FractionalNumber", 1.5, "0x"}, ColourCase{"Text", "red", "0x"},
                      ColourCase{"Nil", core::Value(), "0x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Color2Hex, ShortArrayOrNonNumericElementRaises) {
  // Unlike the cases that give 0x, an array that is too short or holds a text element raises.
  EXPECT_THROW(COLOR2HEX(core::Array{1, 2}), core::ErrorException);
  EXPECT_THROW(COLOR2HEX(core::Array{1, "2", 3}), core::ErrorException);
}

}  // namespace
}  // namespace procrun
