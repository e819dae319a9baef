/*
 * Exercises Start on a runner end to end. It covers how cAppName, cParams and cCmdLine become the
 * child's arguments, the search for program paths with blanks, and the working directory. It also
 * covers the forms of _env_, standard handles and inheritance, creation flags that map to process
 * groups or sessions or are refused, suspended children, and the Cmd and Start16 helpers. Most
 * tests set members, start through runCapturing or Start, then Wait and Release. Several compare
 * descriptor counts and zombie children before and after.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "child_support.h"
#include "logic/env_dictionary.h"

namespace procrun {
namespace {

using testing::newRunner;
using testing::runCapturing;

// Splits text at each newline. A final piece without a newline is dropped, and an empty text gives
// no lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    result.push_back(text.substr(start, end - start));
  }
  return result;
}

// The members a start fills and a failed or refused start leaves nil.
constexpr const char* kProcessMembers[] = {"hProcess", "hThread", "dwProcessId", "dwThreadId"};

class TempDir : public ::testing::Test {
 protected:
  // mkdtemp rewrites the pattern in place and returns it, so dir holds the created path.
  void SetUp() override {
    char pattern[] = "/tmp/procrun_test_XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

TEST(Start, WithoutProgramIsRefusedAndClearsTheProcessMembers) {
  const core::Value proc = newRunner();
  // Preset values prove that a refused start clears the members rather than leaving them as they
  // were.
  for (const char* member : kProcessMembers) proc.set(member, 7);
  EXPECT_EQ(proc.send("Start"), core::Value(false));
  for (const char* member : kProcessMembers) EXPECT_TRUE(proc.get(member).isNil()) << member;
}

struct LineCase {
  const char* name;
  // Null fields leave that member unset on the runner.
  const char* appName;
  const char* params;
  const char* cmdLine;
  const char* output;
};

class ChildCommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ChildCommandLine, ReachesTheChildAsWindowsWouldSplitIt) {
  const LineCase& c = GetParam();
  const core::Value proc = newRunner();
  if (c.appName) proc.set("cAppName", c.appName);
  if (c.params) proc.set("cParams", c.params);
  if (c.cmdLine) proc.set("cCmdLine", c.cmdLine);
  const testing::Run run = runCapturing(proc);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.output, c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ChildCommandLine,
    ::testing::Values(LineCase{"ProgramAndParameters", "printf", R"("[%s]\n" "a  b"   c)", nullptr,
                               "[a  b]\n[c]\n"},
                      LineCase{"ProgramWithoutParameters", "echo", "", nullptr, "\n"},
                      LineCase{"QuotesAndBackslashes", nullptr, nullptr,
                               R"(printf "[%s]\n" a\"b "c\\" d\e)", "[a\"b]\n[c\\]\n[d\\e]\n"},
                      LineCase{"CommandLineWinsOverProgram", "false", "x", R"(printf "[%s]\n" y)",
                               "[y]\n"},
                      LineCase{"InterpreterGetsTheRestWhole", nullptr, nullptr,
                               R"(/bin/sh /c printf '%s|' "a  b" c)", "a  b|c|"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TempDir, QuotedProgramPathWithBlanks) {
  const std::string sub = dir + "/with blank";
  std::filesystem::create_directory(sub);
  std::filesystem::create_symlink("/usr/bin/printf", sub + "/show");
  const core::Value proc = newRunner();
  // The quoted path holds a blank and names a symlink to printf; with no newline in the format the
  // output is exactly <x>.
  proc.set("cCmdLine", "\"" + sub + "/show\" \"<%s>\" x");
  const testing::Run run = runCapturing(proc);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.output, "<x>");
}

// An unquoted program path with a blank: the longer blank-joined names are tried, as the Windows
// search does, and the shortest that names a program wins.
TEST_F(TempDir, UnquotedProgramPathWithBlanks) {
  const std::string sub = dir + "/my tools";
  std::filesystem::create_directory(sub);
  std::filesystem::create_symlink("/usr/bin/printf", sub + "/show");

  const core::Value proc = newRunner();
  // No shorter prefix exists yet, so the search reaches the whole "my tools/show" path, through
  // both the runner and RUNPROC.
  proc.set("cAppName", sub + "/show");
  proc.set("cParams", "\"<%s>\" x");
  EXPECT_EQ(runCapturing(proc).output, "<x>");
  proc.send("Release");

  const core::Value nil;
  EXPECT_EQ(RUNPROC(sub + "/show", "x", nil, nil, true), core::Value(true));

  {
    // Once an executable dir/my exists, the shortest prefix wins. The same runner now runs the
    // script with "tools/show" and the split parameters as its arguments, which echo prints
    // blank-separated.
    std::ofstream shorter(dir + "/my");
    shorter << "#!/bin/sh\necho shorter \"$@\"\n";
  }
  // owner_all includes the execute bit the script needs to start.
  std::filesystem::permissions(dir + "/my", std::filesystem::perms::owner_all);
  EXPECT_EQ(runCapturing(proc).output, "shorter tools/show <%s> x\n");
  proc.send("Release");
}

TEST_F(TempDir, WorkingDirectory) {
  const core::Value proc = newRunner();
  proc.set("cAppName", "pwd");
  proc.set("cWorkDir", dir);
  // The child's pwd prints the directory it was started in.
  EXPECT_EQ(runCapturing(proc).output, dir + "\n");

  // Release before the runner is started again; with a missing working directory the start then
  // fails.
  proc.send("Release");
  proc.set("cWorkDir", dir + "/missing");
  EXPECT_FALSE(runCapturing(proc).started);
}

// The environment a child sees for each form of _env_, as sorted lines of env.
class ChildEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { setenv("PROCRUN_INHERITED", "yes", 1); }
  void TearDown() override { unsetenv("PROCRUN_INHERITED"); }

  // Runs /usr/bin/env through the given runner and returns its output lines sorted, so
  // expectations do not depend on the order env prints.
  std::vector<std::string> environmentOf(const core::Value& proc) {
    proc.set("cAppName", "/usr/bin/env");
    const testing::Run run = runCapturing(proc);
    EXPECT_TRUE(run.started);
    std::vector<std::string> vars = lines(run.output);
    std::sort(vars.begin(), vars.end());
    return vars;
  }
  static bool has(const std::vector<std::string>& vars, const std::string& var) {
    return std::find(vars.begin(), vars.end(), var) != vars.end();
  }
};

TEST_F(ChildEnvironment, NilInheritsTheCallersEnvironment) {
  EXPECT_TRUE(has(environmentOf(newRunner()), "PROCRUN_INHERITED=yes"));
}

// An array or a string replaces the inherited environment entirely, so PROCRUN_INHERITED is
// absent. The string is 9 bytes with an embedded zero, giving two entries. ResetEnv with false
// starts an empty dictionary, which the start consumes, leaving _env_ nil.
TEST_F(ChildEnvironment, ArrayStringAndDictionaryReplaceIt) {
  using V = std::vector<std::string>;
  const core::Value fromArray = newRunner();
  fromArray.set("_env_", core::Array{core::Array{" A ", " 1 "}, "B=2"});
  EXPECT_EQ(environmentOf(fromArray), (V{"A=1", "B=2"}));

  const core::Value fromString = newRunner();
  fromString.set("_env_", std::string("X=1\0Y=a b", 9));
  EXPECT_EQ(environmentOf(fromString), (V{"X=1", "Y=a b"}));

  const core::Value fromDictionary = newRunner();
  fromDictionary.send("ResetEnv", false);
  fromDictionary.send("SetEnv", "Y", "2");
  EXPECT_EQ(environmentOf(fromDictionary), V{"Y=2"});
  EXPECT_TRUE(fromDictionary.get("_env_").isNil());
}

// ResetEnv with true copies the caller's environment into the dictionary. A nil value then removes
// a name, so PROCRUN_INHERITED is gone while PATH remains.
TEST_F(ChildEnvironment, ResetWithCopyKeepsTheCallersVariablesAndAppliesChanges) {
  const core::Value proc = newRunner();
  proc.send("ResetEnv", true);
  proc.send("SetEnv", "PROCRUN_ADDED", "1");
  proc.send("SetEnv", "PROCRUN_INHERITED", core::Value());
  const std::vector<std::string> vars = environmentOf(proc);
  EXPECT_TRUE(has(vars, "PROCRUN_ADDED=1"));
  EXPECT_FALSE(has(vars, "PROCRUN_INHERITED=yes"));
  EXPECT_TRUE(std::any_of(vars.begin(), vars.end(),
                          [](const std::string& v) { return v.rfind("PATH=", 0) == 0; }));
}

// SetEnv without ResetEnv fills an empty dictionary, so the child sees ONLY alone. The start
// consumes it, so the next start after Release inherits the caller's environment again.
TEST_F(ChildEnvironment, ConsumedDictionaryIsNotPassedAgain) {
  const core::Value proc = newRunner();
  proc.send("SetEnv", "ONLY", "this");
  EXPECT_EQ(environmentOf(proc), std::vector<std::string>{"ONLY=this"});
  proc.send("Release");
  EXPECT_TRUE(has(environmentOf(proc), "PROCRUN_INHERITED=yes"));
}

// GetEnv on a fresh runner leaves a numeric _env_ handle and returns nil for a name not set. The
// handle stays the same across SetEnv. ResetEnv without an argument destroys that dictionary, and
// after Release _env_ is nil.
TEST(Environment, GetEnvAndSetEnvWorkOnADictionary) {
  const core::Value proc = newRunner();
  EXPECT_TRUE(proc.send("GetEnv", "HOME").isNil());
  const core::Value handle = proc.get("_env_");
  ASSERT_TRUE(handle.isNumeric());
  proc.send("SetEnv", "A", "1");
  EXPECT_EQ(proc.send("GetEnv", "A"), core::Value("1"));
  proc.send("SetEnv", "A", 5);  // a value that is no text removes the name
  EXPECT_TRUE(proc.send("GetEnv", "A").isNil());
  EXPECT_EQ(proc.get("_env_"), handle);

  proc.send("ResetEnv");
  EXPECT_EQ(envdict::find(handle.toInt()), nullptr);
  proc.send("Release");
  EXPECT_TRUE(proc.get("_env_").isNil());
}

// With lUseStdHandles and no handle set, cat reads end of file at once and exits 0 well within the
// 10000 wait.
TEST(Start, StandardHandlesNotSetGiveTheChildNullDevices) {
  const core::Value proc = newRunner();
  proc.set("cAppName", "cat");  // would wait for input on a terminal
  proc.set("lUseStdHandles", true);
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  EXPECT_EQ(proc.send("Wait", 10000), core::Value(true));
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(0));
  proc.send("Release");
}

TEST(Start, HandleThatIsNoDescriptorFailsTheStart) {
  const core::Value proc = newRunner();
  proc.set("cAppName", "true");
  proc.set("lUseStdHandles", true);
  // 999999 is far above any descriptor the test opens, so it names none.
  proc.set("hStdOutput", 999999);
  EXPECT_EQ(proc.send("Start"), core::Value(false));
}

class Inheritance : public ::testing::TestWithParam<bool> {};

// The write end of an output pipe is inheritable. The shell checks whether that descriptor number
// exists in the child, which it does only when lInheritHandles is true, giving exit code 0 rather
// than 1.
TEST_P(Inheritance, OnlyStandardHandlesReachTheChildUnlessAsked) {
  core::Value read, write;
  TRUNPROCESS().send("CreateOutputPipe", core::ref(read), core::ref(write));
  const core::Value proc = newRunner();
  proc.set("lInheritHandles", GetParam());
  proc.set("cCmdLine", "/bin/sh /c test -e /proc/self/fd/" + std::to_string(write.toInt()));
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  proc.send("Wait", -1);
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(GetParam() ? 0 : 1));
  proc.send("Release");
  close(static_cast<int>(read.toInt()));
  close(static_cast<int>(write.toInt()));
}

INSTANTIATE_TEST_SUITE_P(InheritHandles, Inheritance, ::testing::Bool());

struct GroupCase {
  const char* name;
  const char* flag;
  bool ownGroup;
  bool ownSession;
};

class ProcessGroups : public ::testing::TestWithParam<GroupCase> {};

// Without a flag the child shares the caller's group and session. lCreateNewProcessGroup makes it
// lead its own group. lDetachedProcess gives it its own session, and it leads its group as well.
// Kill ends the 30-second sleep at once.
TEST_P(ProcessGroups, CreationFlagsWithALinuxMeaning) {
  const GroupCase& c = GetParam();
  const core::Value proc = newRunner();
  proc.set("cCmdLine", "sleep 30");
  if (c.flag) proc.set(c.flag, true);
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  const auto pid = static_cast<pid_t>(proc.get("dwProcessId").toInt());
  EXPECT_EQ(getpgid(pid) == pid, c.ownGroup);
  EXPECT_EQ(getsid(pid) == pid, c.ownSession);
  proc.send("Kill");
  proc.send("Release");
}

INSTANTIATE_TEST_SUITE_P(Flags, ProcessGroups,
                         ::testing::Values(GroupCase{"None", nullptr, false, false},
                                           GroupCase{"NewProcessGroup", "lCreateNewProcessGroup",
                                                     true, false},
                                           GroupCase{"Detached", "lDetachedProcess", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With lCreateNewConsole set, the start writes the clearing of the detach and group bits back into
// dwCreationFlags, which then reads 0x10.
TEST(Start, NewConsoleClearsDetachAndGroupForGood) {
  const core::Value proc = newRunner();
  proc.set("cCmdLine", "true");
  for (const char* flag : {"lCreateNewConsole", "lDetachedProcess", "lCreateNewProcessGroup"}) {
    proc.set(flag, true);
  }
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  EXPECT_EQ(proc.get("dwCreationFlags"), core::Value(0x10));
  proc.send("Wait", -1);
  proc.send("Release");
}

// A failed start still consumes and destroys the SetEnv dictionary and leaves the process members
// nil. It also writes back the clearing that lCreateNewConsole causes, so lDetachedProcess reads
// false.
TEST(Start, FailedStartLeavesNoProcessAndConsumesTheDictionary) {
  const core::Value proc = newRunner();
  proc.set("cAppName", "/nonexistent/program");
  proc.send("SetEnv", "A", "1");
  const std::int64_t dictionary = proc.get("_env_").toInt();
  proc.set("lCreateNewConsole", true);
  proc.set("lDetachedProcess", true);
  EXPECT_EQ(proc.send("Start"), core::Value(false));
  for (const char* member : kProcessMembers) EXPECT_TRUE(proc.get(member).isNil()) << member;
  EXPECT_TRUE(proc.get("_env_").isNil());
  EXPECT_EQ(envdict::find(dictionary), nullptr);
  EXPECT_EQ(proc.get("lDetachedProcess"), core::Value(false));
}

TEST(Start, CommandLineMustFitItsBuffer) {
  const core::Value proc = newRunner();
  std::string line = "true";
  line.resize(32767, ' ');  // the longest line that leaves room for the terminating zero
  proc.set("cCmdLine", line);
  EXPECT_EQ(proc.send("Start"), core::Value(true));
  proc.send("Wait", -1);
  proc.send("Release");

  // One more blank makes 32768 characters, which is refused.
  proc.set("cCmdLine", line + " ");
  EXPECT_EQ(proc.send("Start"), core::Value(false));
  proc.set("cCmdLine", core::Value());
  proc.set("cAppName", "true");
  // cAppName and cParams are counted joined, blank included, against the same limit; one more x
  // gives 32768 and is refused.
  proc.set("cParams", std::string(32762, 'x'));  // "true" + blank + 32762 = 32767
  EXPECT_EQ(proc.send("Start"), core::Value(true));
  proc.send("Wait", -1);
  proc.send("Release");
  proc.set("cParams", std::string(32763, 'x'));
  EXPECT_EQ(proc.send("Start"), core::Value(false));
}

// Cmd puts /bin/sh /c before the text unchanged, inner blanks included, sets cAppName to /bin/sh
// and both feedback flags, and returns nil; the shell then runs the whole pipe.
TEST(Cmd, OneArgumentRunsTheCommandAsWritten) {
  const core::Value proc = newRunner();
  EXPECT_TRUE(proc.send("Cmd", "echo one   two | tr o 0").isNil());
  EXPECT_EQ(proc.get("cCmdLine"), core::Value("/bin/sh /c echo one   two | tr o 0"));
  EXPECT_EQ(proc.get("cAppName"), core::Value("/bin/sh"));
  EXPECT_EQ(proc.get("lForceOnFeedback"), core::Value(true));
  EXPECT_EQ(proc.get("lForceOffFeedback"), core::Value(true));
  EXPECT_EQ(runCapturing(proc).output, "0ne tw0\n");
}

// When further arguments follow, the command is put in quotes and the arguments are appended, with
// the number 5 dropped. Cmd also clears lDetachedProcess. A second Cmd replaces the line, so the
// child runs echo with a and b.
TEST(Cmd, FurtherArgumentsFollowTheQuotedCommandAndNonTextsAreSkipped) {
  const core::Value proc = newRunner();
  proc.set("lDetachedProcess", true);
  proc.send("Cmd", "my tool", "-x", 5, "-y");
  EXPECT_EQ(proc.get("cCmdLine"), core::Value(R"(/bin/sh /c "my tool" -x -y)"));
  EXPECT_EQ(proc.get("lDetachedProcess"), core::Value(false));

  proc.send("Cmd", "echo", "a", 5, "b");
  EXPECT_EQ(runCapturing(proc).output, "a b\n");
}

// Start16 with an empty program refuses and leaves cAppName as it was. With a program it builds
// cCmdLine from program, blank and parameters, clears cAppName, and starts.
TEST(Start16, NamesTheProgramInTheCommandLine) {
  const core::Value proc = newRunner();
  proc.set("cAppName", "keep");
  EXPECT_EQ(proc.send("Start16", ""), core::Value(false));
  EXPECT_EQ(proc.get("cAppName"), core::Value("keep"));

  proc.set("lUseStdHandles", true);
  core::Value read, write;
  TRUNPROCESS().send("CreateOutputPipe", core::ref(read), core::ref(write));
  proc.set("hStdOutput", write);
  EXPECT_EQ(proc.send("Start16", "printf", R"("[%s]" x)"), core::Value(true));
  // The caller's copy of the write end is closed so readAll reaches end of file once the child
  // exits.
  close(static_cast<int>(write.toInt()));
  EXPECT_EQ(testing::readAll(static_cast<int>(read.toInt())), "[x]");
  close(static_cast<int>(read.toInt()));
  EXPECT_TRUE(proc.get("cAppName").isNil());
  EXPECT_EQ(proc.get("cCmdLine"), core::Value(R"(printf "[%s]" x)"));
  proc.send("Wait", -1);
  proc.send("Release");
}

// The process and thread ids are the same number while the two handles differ. /proc/<pid>/comm
// shows the child is sleep itself, not a shell wrapping it.
TEST(Start, ProcessMembersNameTheChild) {
  const core::Value proc = newRunner();
  proc.set("cCmdLine", "sleep 30");
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  const core::Value pid = proc.get("dwProcessId");
  EXPECT_EQ(proc.get("dwThreadId"), pid);
  EXPECT_NE(proc.get("hProcess"), proc.get("hThread"));
  std::ifstream comm("/proc/" + std::to_string(pid.toInt()) + "/comm");
  std::string name;
  std::getline(comm, name);
  EXPECT_EQ(name, "sleep");
  proc.send("Kill");
  proc.send("Release");
}

TEST(Start, ThousandStartsLeakNoDescriptor) {
  {
    // One full start, wait and release before the count, so the baseline is taken after the first
    // use.
    const core::Value warmUp = newRunner();
    warmUp.set("cCmdLine", "true");
    warmUp.send("Start");
    warmUp.send("Wait", -1);
    warmUp.send("Release");
  }
  const int before = testing::settledDescriptorCount();
  for (int i = 0; i < 1000; ++i) {
    const core::Value proc = newRunner();
    proc.set("cCmdLine", "true");
    ASSERT_EQ(proc.send("Start"), core::Value(true));
    proc.send("Wait", -1);
    proc.send("Release");
  }
  EXPECT_TRUE(testing::descriptorsBackTo(before));
  EXPECT_TRUE(testing::zombieChildren().empty());
}

// A second start without Release: the members follow the second start, and the first child,
// which the object no longer names, goes to the reaper with its descriptors.
struct SecondStartCase {
  const char* name;
  const char* cmdLine;  // null: the start is refused
  bool started;
};

class SecondStart : public ::testing::TestWithParam<SecondStartCase> {};

// The first child sleeps 0.3 s, so it still runs when the second start comes. After Release the
// reaper must collect it and the descriptor count must return to the baseline. This holds whether
// the second start succeeds, is refused for lack of a program, or fails on a missing one.
TEST_P(SecondStart, WithoutReleaseLeavesNothingOfTheFirstChild) {
  const SecondStartCase& c = GetParam();
  const int before = testing::settledDescriptorCount();
  const core::Value proc = newRunner();
  proc.set("cCmdLine", "sleep 0.3");
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  const core::Value firstId = proc.get("dwProcessId");

  proc.set("cCmdLine", c.cmdLine ? core::Value(c.cmdLine) : core::Value());
  EXPECT_EQ(proc.send("Start"), core::Value(c.started));
  if (c.started) {
    EXPECT_NE(proc.get("dwProcessId"), firstId);
    EXPECT_EQ(proc.send("Wait", -1), core::Value(true));
    EXPECT_EQ(proc.send("GetExitCode"), core::Value(0));
  } else {
    for (const char* member : kProcessMembers) EXPECT_TRUE(proc.get(member).isNil()) << member;
  }
  proc.send("Release");
  EXPECT_TRUE(testing::eventually([] { return testing::zombieChildren().empty(); }));
  EXPECT_TRUE(testing::descriptorsBackTo(before));
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondStart,
                         ::testing::Values(SecondStartCase{"Succeeds", "true", true},
                                           SecondStartCase{"Refused", nullptr, false},
                                           SecondStartCase{"Fails", "/nonexistent/program", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Returns the state letter from /proc/<pid>/stat, two characters after the last closing
// parenthesis. Searching from the end copes with a command name that holds a parenthesis; 'T'
// marks a stopped process.
char processState(const core::Value& pid) {
  std::ifstream stat("/proc/" + std::to_string(pid.toInt()) + "/stat");
  std::string line;
  std::getline(stat, line);
  return line.substr(line.rfind(')') + 2, 1)[0];
}

bool hasInput(int fd) {
  // A timeout of 0 makes poll only check for pending input, without waiting.
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

TEST(Start, SuspendedChildRunsOnlyWhenItsThreadIsResumed) {
  core::Value read, write;
  TRUNPROCESS().send("CreateOutputPipe", core::ref(read), core::ref(write));
  const core::Value proc = newRunner();
  proc.set("lUseStdHandles", true);
  proc.set("hStdOutput", write);
  proc.set("cCmdLine", "echo ran");
  proc.set("lCreateSuspended", true);
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  close(static_cast<int>(write.toInt()));

  // While suspended, Wait for 200 times out, the process is stopped, nothing has reached the pipe,
  // GetExitCode reports 259, and lCreateSuspended stays set.
  EXPECT_EQ(proc.send("Wait", 200), core::Value(false));
  EXPECT_EQ(processState(proc.get("dwProcessId")), 'T');
  EXPECT_FALSE(hasInput(static_cast<int>(read.toInt()))) << "the program ran";
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(259));
  EXPECT_EQ(proc.get("lCreateSuspended"), core::Value(true));

  EXPECT_EQ(RESUMETHREAD(proc.get("hProcess")), core::Value(-1));  // no thread handle
  // The first resume of the thread handle returns 1, and only then does the child's output arrive.
  EXPECT_EQ(RESUMETHREAD(proc.get("hThread")), core::Value(1));
  EXPECT_EQ(testing::readAll(static_cast<int>(read.toInt())), "ran\n");
  close(static_cast<int>(read.toInt()));
  EXPECT_EQ(proc.send("Wait", -1), core::Value(true));
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(0));
  EXPECT_EQ(RESUMETHREAD(proc.get("hThread")), core::Value(0));  // no longer held
  proc.send("Release");
  EXPECT_EQ(RESUMETHREAD(proc.get("hThread")), core::Value(-1));
}

TEST(Start, SuspendedChildCanBeKilledAndMissingProgramFails) {
  const core::Value proc = newRunner();
  proc.set("lCreateSuspended", true);
  proc.set("cCmdLine", "sleep 30");
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  // Kill with 6 makes 6 the exit code even of a child that never ran.
  EXPECT_EQ(proc.send("Kill", 6), core::Value(true));
  EXPECT_EQ(proc.send("Wait", -1), core::Value(true));
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(6));
  proc.send("Release");

  // A suspended start of a missing program fails and clears the members.
  proc.set("cCmdLine", "/nonexistent/program");
  EXPECT_EQ(proc.send("Start"), core::Value(false));
  for (const char* member : kProcessMembers) EXPECT_TRUE(proc.get(member).isNil()) << member;
}

// Flags whose effect a caller relies on and that have no counterpart here refuse the start
// rather than run a child that behaves otherwise than asked.
class RefusedCreationFlags : public ::testing::TestWithParam<const char*> {};

// The refused flag stays set on the runner after the failed start, so the caller can still read
// what was refused.
TEST_P(RefusedCreationFlags, StartNothing) {
  const core::Value proc = newRunner();
  proc.set("cCmdLine", "true");
  proc.set(GetParam(), true);
  EXPECT_EQ(proc.send("Start"), core::Value(false));
  for (const char* member : kProcessMembers) EXPECT_TRUE(proc.get(member).isNil()) << member;
  EXPECT_EQ(proc.get(GetParam()), core::Value(true));
}

INSTANTIATE_TEST_SUITE_P(Flags, RefusedCreationFlags,
                         ::testing::Values("lDebugProcess", "lDebugOnlyThisProcess",
                                           "lCreateProtectedProcess"));

}  // namespace
}  // namespace procrun
