/*
 * Calls the _CreateProcess_ class message directly with the argument layout that create fixes. It
 * checks what the message writes back through its by-reference security-attributes and
 * process-information arguments. Each child that starts is then waited for and released through a
 * separate runner that is handed the process-information entries.
 */
#include <gtest/gtest.h>

#include "child_support.h"

namespace procrun {
namespace {

// Passed for every argument these tests leave unset.
const core::Value nil;

// Direct calls of the class method, as a caller other than Start may make them.
class CreateProcess : public ::testing::Test {
 protected:
  // Only the application name and command line vary. processAttributes and info go by reference so
  // the call can fill them, and the zeros and false occupy the remaining positional slots.
  core::Value create(const core::Value& appName, const core::Value& commandLine) {
    return TRUNPROCESS().send("_CreateProcess_", nil, nil, appName, commandLine,
                              core::ref(processAttributes), nil, false, 0, 0, nil, nil,
                              core::ref(info));
  }
  // The exit code of the child named by the process information, through a runner of its own.
  core::Value exitCodeOfStartedChild() {
    // The entries of info are indexed from 1: entries 1 to 3 are copied into the handle and id
    // members so this runner names the started child. Wait with -1 waits for its end before the
    // exit code is read, and Release comes last.
    const core::Value proc = testing::newRunner();
    proc.set("hProcess", info.array().at(1));
    proc.set("hThread", info.array().at(2));
    proc.set("dwProcessId", info.array().at(3));
    proc.send("Wait", -1);
    const core::Value code = proc.send("GetExitCode");
    proc.send("Release");
    return code;
  }
  core::Value processAttributes;
  core::Value info;
};

TEST_F(CreateProcess, NumberThatNamesNoCommandLineBufferIsNeverRead) {
  // A number is refused as a command line: the call returns false and leaves info nil.
  EXPECT_EQ(create(0, std::int64_t{4096}), core::Value(false));
  EXPECT_TRUE(info.isNil());
}

TEST_F(CreateProcess, MissingSecurityAttributesBecomeTheDefaultRecord) {
  create(0, "true");
  ASSERT_TRUE(processAttributes.isArray());
  const core::Array attributes = processAttributes.array();
  EXPECT_EQ(std::vector<core::Value>(attributes.begin(), attributes.end()),
            (std::vector<core::Value>{12, 0, 0}));
  exitCodeOfStartedChild();
}

TEST_F(CreateProcess, CommandLineTextStartsTheChildAndFillsTheProcessInformation) {
  ASSERT_EQ(create(0, "/bin/sh /c exit 6"), core::Value(true));
  ASSERT_TRUE(info.isArray());
  ASSERT_EQ(info.array().size(), 4u);
  // Entry 4 is the last of the four; the test expects the process id and thread id entries to be
  // equal.
  EXPECT_EQ(info.array().at(3), info.array().at(4));
  EXPECT_EQ(exitCodeOfStartedChild(), core::Value(6));
}

TEST_F(CreateProcess, ApplicationNameIsTheFileRunWithTheCommandLineAsItsArguments) {
  // The first word of the command line is not what runs: /bin/sh receives -c and "exit 7" as its
  // arguments, and exit code 7 proves that split.
  ASSERT_EQ(create("/bin/sh", R"(anyname -c "exit 7")"), core::Value(true));
  EXPECT_EQ(exitCodeOfStartedChild(), core::Value(7));
}

}  // namespace
}  // namespace procrun
