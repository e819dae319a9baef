/*
 * Tests that drive a process runner object through its messages and check how it supervises a
 * child: exit codes, waits with and without a time limit, kills by handle and by process id, and
 * what Release keeps and drops. Each test builds an object with newRunner, usually starts a
 * command through the `started` helper, questions it, and sends Release so that handles are given
 * back. Later tests count descriptors and zombie children after the object lets go, and check that
 * a process id reused by an unrelated process is never ended by the object that ran the first one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>

#include "child_support.h"

// Needed by posix_spawnp below, which passes this process's environment on to the stranger
// process.
extern char** environ;

namespace procrun {
namespace {

using testing::newRunner;
using Clock = std::chrono::steady_clock;

// The object is returned even when Start fails; the failure shows only as a non-fatal expectation
// tagged with the command line.
core::Value started(const std::string& cmdLine) {
  const core::Value proc = newRunner();
  proc.set("cCmdLine", cmdLine);
  EXPECT_EQ(proc.send("Start"), core::Value(true)) << cmdLine;
  return proc;
}

std::int64_t millisecondsSince(Clock::time_point begin) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
}

// GetExitCode must also clear the by-reference active flag to NIL, so it starts with a string that
// would show if left unchanged.
TEST(Supervision, NeverStartedObjectAnswersNil) {
  const core::Value proc = newRunner();
  core::Value active("untouched");
  EXPECT_TRUE(proc.send("Wait", -1).isNil());
  EXPECT_TRUE(proc.send("GetExitCode", core::ref(active)).isNil());
  EXPECT_TRUE(active.isNil());
  EXPECT_TRUE(proc.send("Kill").isNil());
  EXPECT_TRUE(proc.send("GetExitCodeById").isNil());
  EXPECT_EQ(proc.send("lTestActiveById"), core::Value(false));
  EXPECT_TRUE(proc.send("KillById").isNil());
}

class ExitCodes : public ::testing::TestWithParam<int> {};

// Each parameter is used three ways: as the shell's exit status, then as what both GetExitCode and
// GetExitCodeById must answer.
TEST_P(ExitCodes, AreTheChildsOwn) {
  const core::Value proc = started("/bin/sh /c exit " + std::to_string(GetParam()));
  EXPECT_EQ(proc.send("Wait", -1), core::Value(true));
  core::Value active;
  EXPECT_EQ(proc.send("GetExitCode", core::ref(active)), core::Value(GetParam()));
  EXPECT_EQ(active, core::Value(false));
  EXPECT_EQ(proc.send("GetExitCodeById"), core::Value(GetParam()));
  proc.send("Release");
}

INSTANTIATE_TEST_SUITE_P(Codes, ExitCodes, ::testing::Values(0, 1, 3));

TEST(Supervision, OtherSignalGivesOneHundredTwentyEightPlusItsNumber) {
  // The shell sends SIGTERM to itself, so the expected code is 128 plus the signal's number.
  const core::Value proc = started("/bin/sh /c kill -TERM $$");
  proc.send("Wait", -1);
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(128 + SIGTERM));
  proc.send("Release");
}

TEST(Supervision, RunningChildIsStillActive) {
  const core::Value proc = started("sleep 30");
  core::Value active;
  // While the child runs, GetExitCode answers 259 and sets the active flag to true.
  EXPECT_EQ(proc.send("GetExitCode", core::ref(active)), core::Value(259));
  EXPECT_EQ(active, core::Value(true));
  EXPECT_EQ(proc.send("lTestActiveById"), core::Value(true));

  // Wait with no time limit must return false at once, while Wait with 300 must really block for
  // at least 300 ms before giving up.
  auto begin = Clock::now();
  EXPECT_EQ(proc.send("Wait"), core::Value(false));
  EXPECT_LT(millisecondsSince(begin), 1000);
  begin = Clock::now();
  EXPECT_EQ(proc.send("Wait", 300), core::Value(false));
  EXPECT_GE(millisecondsSince(begin), 300);
  proc.send("Kill");
  proc.send("Release");
}

TEST(Supervision, UnlimitedWaitReturnsWhenTheChildEnds) {
  const core::Value proc = started("sleep 0.3");
  EXPECT_EQ(proc.send("Wait", -1), core::Value(true));
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(0));
  proc.send("Release");
}

TEST(Supervision, KillGivesTheAskedCodeAndLeavesAnEndedChildAlone) {
  const core::Value proc = started("sleep 30");
  EXPECT_EQ(proc.send("Kill", 7), core::Value(true));
  EXPECT_EQ(proc.send("Wait", -1), core::Value(true));
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(7));
  // Once the child has ended, Kill still answers true and leaves the code at 7, while KillById
  // finds nothing to end and answers false.
  EXPECT_EQ(proc.send("Kill", 9), core::Value(true));
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(7));
  EXPECT_EQ(proc.send("KillById", 9), core::Value(false));
  EXPECT_EQ(proc.send("GetExitCodeById"), core::Value(7));
  proc.send("Release");
}

TEST(Supervision, KillWithoutCodeGivesAllBitsSet) {
  const core::Value proc = started("sleep 30");
  EXPECT_EQ(proc.send("Kill"), core::Value(true));
  proc.send("Wait", -1);
  // Without a code, Kill leaves all 32 bits set, seen here as an int64 so that no sign extension
  // hides it.
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(std::int64_t{0xFFFFFFFF}));
  proc.send("Release");
}

TEST(Supervision, ReleaseKeepsTheIdAndTheIdOperationsWork) {
  const core::Value proc = started("sleep 30");
  const core::Value pid = proc.get("dwProcessId");
  // Release answers the object itself, drops both handles but keeps the process id.
  EXPECT_TRUE(proc.send("Release").isObject());
  EXPECT_TRUE(proc.get("hProcess").isNil());
  EXPECT_TRUE(proc.get("hThread").isNil());
  EXPECT_EQ(proc.get("dwProcessId"), pid);
  core::Value active(true);
  EXPECT_TRUE(proc.send("GetExitCode", core::ref(active)).isNil());
  EXPECT_TRUE(active.isNil());
  // With no handle left, every handle operation answers NIL, while the id operations still reach
  // the running child.
  EXPECT_TRUE(proc.send("Wait", 10).isNil());
  EXPECT_TRUE(proc.send("Kill").isNil());
  EXPECT_EQ(proc.send("GetExitCodeById"), core::Value(259));
  EXPECT_EQ(proc.send("lTestActiveById"), core::Value(true));

  EXPECT_EQ(proc.send("KillById", 5), core::Value(true));
  // Ending by id need not be seen at once, so the code is polled until it reads 5.
  EXPECT_TRUE(testing::eventually([&] { return proc.send("GetExitCodeById") == core::Value(5); }));
  EXPECT_EQ(proc.send("lTestActiveById"), core::Value(false));
  EXPECT_TRUE(proc.send("Release").isObject());
  EXPECT_EQ(proc.get("dwProcessId"), pid);
}

TEST(Supervision, ReleaseDropsTheTextCopiesAndLeavesCallerHandles) {
  const core::Value proc = newRunner();
  proc.set("cTitle", "title");
  proc.set("cDesktop", "desk");
  proc.set("hStdOutput", 1);
  proc.send("Release");
  EXPECT_TRUE(proc.get("cTitle").isNil());
  EXPECT_EQ(proc.get("lpDesktop"), core::Value(0));
  EXPECT_EQ(proc.get("hStdOutput"), core::Value(1));
  // F_GETFD returns -1 only for a closed descriptor, so this proves Release left descriptor 1
  // open.
  EXPECT_NE(fcntl(1, F_GETFD), -1);
}

TEST(Supervision, HandlesOfOtherOriginAreNeitherWaitedOnNorClosed) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const core::Value proc = newRunner();
  // A handle put in by the caller, not by Start, is neither waited on, questioned nor killed, and
  // Release must not close it.
  proc.set("hProcess", fds[0]);
  EXPECT_TRUE(proc.send("Wait", -1).isNil());
  EXPECT_TRUE(proc.send("GetExitCode").isNil());
  EXPECT_EQ(proc.send("Kill"), core::Value(false));
  proc.send("Release");
  EXPECT_NE(fcntl(fds[0], F_GETFD), -1);
  close(fds[0]);
  close(fds[1]);
}

TEST(Supervision, ReleasedChildsLeaveNoZombieAndNoDescriptor) {
  // Taken before any child starts, so the count after the loop shows whether released children
  // leave descriptors behind.
  const int before = testing::settledDescriptorCount();
  for (const char* line : {"true", "sleep 0.2"}) {
    const core::Value proc = started(line);
    proc.send("Release");  // the first has likely ended, the second still runs
  }
  EXPECT_TRUE(testing::eventually([] { return testing::zombieChildren().empty(); }));
  EXPECT_TRUE(testing::descriptorsBackTo(before));
}

TEST(Supervision, DroppedObjectReleasesItsChild) {
  const int before = testing::settledDescriptorCount();
  { started("true"); }
  // The object is dropped at the closing brace above without any Release; its child must still be
  // reaped and its descriptors closed.
  EXPECT_TRUE(testing::eventually([] { return testing::zombieChildren().empty(); }));
  EXPECT_TRUE(testing::descriptorsBackTo(before));
}

// Gives the next process created in this pid namespace the id `pid`; false without the right.
bool nextProcessIdWillBe(pid_t pid) {
  // The kernel hands out the value after the last one used, so writing pid - 1 makes the next
  // process get pid, e.g. 1233 for 1234.
  std::ofstream last("/proc/sys/kernel/ns_last_pid");
  last << pid - 1;
  last.close();
  return !last.fail();
}

TEST(Supervision, TerminationByIdNeverReachesAProcessThatReusedTheId) {
  // The child is reaped by Wait and handed back by Release before its id is taken over by another
  // process.
  const core::Value proc = started("/bin/sh /c exit 4");
  proc.send("Wait", -1);
  proc.send("Release");
  const auto pid = static_cast<pid_t>(proc.get("dwProcessId").toInt());

  pid_t stranger = -1;
  // Up to 20 tries; each miss is killed and reaped at once so that it cannot hold on to an id, and
  // the loop stops as soon as the spawned sleep has the wanted id.
  for (int attempt = 0; attempt < 20 && stranger != pid; ++attempt) {
    if (stranger > 0) {
      kill(stranger, SIGKILL);
      waitpid(stranger, nullptr, 0);
    }
    if (!nextProcessIdWillBe(pid)) GTEST_SKIP() << "needs root to choose the next process id";
    char sleepArg[] = "sleep", seconds[] = "30";
    char* argv[] = {sleepArg, seconds, nullptr};
    ASSERT_EQ(posix_spawnp(&stranger, "sleep", nullptr, nullptr, argv, environ), 0);
  }
  if (stranger != pid) {
    kill(stranger, SIGKILL);
    waitpid(stranger, nullptr, 0);
    GTEST_SKIP() << "another process took the id first";
  }

  // The owner of the first child must answer from its kept code 4 and must not end the process
  // that now holds the id.
  EXPECT_EQ(proc.send("KillById"), core::Value(false));
  EXPECT_EQ(proc.send("GetExitCodeById"), core::Value(4));
  EXPECT_EQ(proc.send("lTestActiveById"), core::Value(false));
  int status = 0;
  // With WNOHANG, waitpid answers 0 only while the stranger still runs.
  EXPECT_EQ(waitpid(stranger, &status, WNOHANG), 0) << "the other process was ended";

  // An object that never ran that id reaches the process that has it now.
  const core::Value other = newRunner();
  // This object only knows the id, so it questions and ends whatever process has it now: 259 while
  // it runs, then a kill that waitpid sees as a signal.
  other.set("dwProcessId", pid);
  EXPECT_EQ(other.send("GetExitCodeById"), core::Value(259));
  EXPECT_EQ(other.send("KillById"), core::Value(true));
  EXPECT_EQ(waitpid(stranger, &status, 0), stranger);
  EXPECT_TRUE(WIFSIGNALED(status));
}

// An ended child whose owner still holds its handle: the first query by id reaps it, and every
// later one, from the owner or from any other object, must find the same kept code.
TEST(Supervision, EndedChildAnswersAlikeByIdWhoeverAsksFirst) {
  enum Asker { kOwnerByHandle, kOwnerById, kOther, kThird };
  const char* const names[] = {"owner by handle", "owner by id", "other", "third"};
  // Each order starts with a different asker and mixes handle and id queries, so that whichever
  // query reaps the child first, the later ones still find code 7.
  const std::vector<std::vector<Asker>> orders = {
      {kOwnerByHandle, kOther, kOther, kThird},
      {kOwnerById, kOther, kOther},
      {kOther, kOther, kOwnerById, kOwnerByHandle},
      {kOther, kThird, kOther},
      {kThird, kOwnerById, kOther},
  };
  struct Question {
    const char* name;
    const char* byHandle;  // the owner's question by handle
    core::Value handleAnswer;
    const char* byId;
    core::Value answer;
  } questions[] = {
      {"exit code", "GetExitCode", core::Value(7), "GetExitCodeById", core::Value(7)},
      // Nothing to end any more: Kill answers true for an ended child, KillById's attempt fails.
      {"kill", "Kill", core::Value(true), "KillById", core::Value(false)},
  };
  for (const Question& q : questions) {
    for (const auto& order : orders) {
      const core::Value owner = started("/bin/sh /c exit 7");
      ASSERT_EQ(owner.send("Wait", -1), core::Value(true));
      const core::Value other = newRunner(), third = newRunner();
      other.set("dwProcessId", owner.get("dwProcessId"));
      third.set("dwProcessId", owner.get("dwProcessId"));
      // Indexed by Asker; the kOwnerByHandle slot stays null because that asker is served through
      // the owner's handle message instead.
      const core::Value* byId[] = {nullptr, &owner, &other, &third};
      std::string asked;
      for (const Asker who : order) {
        // Builds the list of askers so far, e.g. "other, third", for the failure message.
        asked += std::string(asked.empty() ? "" : ", ") + names[who];
        if (who == kOwnerByHandle) {
          EXPECT_EQ(owner.send(q.byHandle), q.handleAnswer) << q.name << " after " << asked;
        } else {
          EXPECT_EQ(byId[who]->send(q.byId), q.answer) << q.name << " after " << asked;
        }
      }
      // Either way the exit code stays the child's own.
      EXPECT_EQ(other.send("GetExitCodeById"), core::Value(7)) << q.name << " after " << asked;
      EXPECT_EQ(owner.send("GetExitCode"), core::Value(7)) << q.name << " after " << asked;
      owner.send("Release");
    }
  }
}

TEST(Supervision, IdOfNoProcessCannotBeOpened) {
  const core::Value proc = newRunner();
  // A 1 shifted left 40 bits is beyond the range of a 32-bit pid_t, so no process can have this
  // id.
  proc.set("dwProcessId", std::int64_t{1} << 40);
  EXPECT_TRUE(proc.send("GetExitCodeById").isNil());
  EXPECT_TRUE(proc.send("KillById").isNil());
  EXPECT_EQ(proc.send("lTestActiveById"), core::Value(false));
}

}  // namespace
}  // namespace procrun
