// Services run with descriptors 0, 1 and 2 closed. Whatever the runner keeps (process and thread
// handles, pipe ends, the reaper's own descriptor) must stay clear of them: a handle of 0 reads as
// "no handle", and a later open by the caller expects to get those numbers back.
//
// The checks run in a fresh copy of this test program started with the three closed; it reports
// its failures through a pipe, since it has no standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "child_support.h"

extern char** environ;

namespace procrun {
namespace {

constexpr const char* kReportVariable = "PROCRUN_CLOSED_STANDARD_REPORT";

bool standardDescriptorsClosed() {
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) return false;
  }
  return true;
}

void checkWithStandardDescriptorsClosed() {
  ASSERT_TRUE(standardDescriptorsClosed());
  const core::Value nil;

  const core::Value proc = testing::newRunner();
  proc.set("cCmdLine", "true");
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  for (const char* member : {"hProcess", "hThread"}) {
    EXPECT_GE(proc.get(member).toInt(), 3) << member;
  }
  EXPECT_EQ(proc.send("Wait", -1), core::Value(true));
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(0));
  proc.send("Release");

  // A suspended start takes the fork path, with a report pipe of its own.
  const core::Value held = testing::newRunner();
  held.set("cCmdLine", "true");
  held.set("lCreateSuspended", true);
  ASSERT_EQ(held.send("Start"), core::Value(true));
  EXPECT_GE(held.get("hThread").toInt(), 3);
  EXPECT_EQ(RESUMETHREAD(held.get("hThread")), core::Value(1));
  EXPECT_EQ(held.send("Wait", -1), core::Value(true));
  held.send("Release");

  // A released child that still runs goes to the reaper, which opens a descriptor of its own.
  const core::Value running = testing::newRunner();
  running.set("cCmdLine", "sleep 0.2");
  ASSERT_EQ(running.send("Start"), core::Value(true));
  running.send("Release");

  for (const char* method : {"CreateInputPipe", "CreateOutputPipe"}) {
    core::Value read, write;
    ASSERT_EQ(TRUNPROCESS().send(method, core::ref(read), core::ref(write)), core::Value(true));
    EXPECT_GE(read.toInt(), 3) << method;
    EXPECT_GE(write.toInt(), 3) << method;
    close(static_cast<int>(read.toInt()));
    close(static_cast<int>(write.toInt()));
  }

  EXPECT_EQ(RUNPROC("true", nil, nil, nil, true), core::Value(true));
  EXPECT_EQ(RUNPROC("true"), core::Value(true));
  EXPECT_TRUE(testing::eventually([] { return testing::zombieChildren().empty(); }));
  EXPECT_TRUE(standardDescriptorsClosed());
}

void reportFailures(int fd) {
  const ::testing::TestResult* result =
      ::testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = 0; i < result->total_part_count(); ++i) {
    const ::testing::TestPartResult& part = result->GetTestPartResult(i);
    if (!part.failed()) continue;
    const std::string line = std::string(part.file_name() ? part.file_name() : "") + ":" +
                             std::to_string(part.line_number()) + ": " + part.message() + "\n";
    [[maybe_unused]] auto n = write(fd, line.data(), line.size());
  }
}

TEST(ClosedStandardDescriptors, NothingTheRunnerKeepsLandsOnThem) {
  if (const char* reportFd = std::getenv(kReportVariable)) {
    checkWithStandardDescriptorsClosed();
    reportFailures(std::atoi(reportFd));
    return;
  }

  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  const int childEnd = fcntl(report[1], F_DUPFD, 3);  // inherited by the copy
  close(report[1]);

  std::vector<std::string> vars;
  for (char** var = environ; *var; ++var) vars.emplace_back(*var);
  vars.push_back(std::string(kReportVariable) + "=" + std::to_string(childEnd));
  std::vector<char*> envp;
  for (std::string& var : vars) envp.push_back(var.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=ClosedStandardDescriptors.NothingTheRunnerKeepsLandsOnThem";
  char* argv[] = {program.data(), filter.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_addclose(&actions, fd);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(childEnd);
  ASSERT_EQ(failed, 0);

  const std::string failures = testing::readAll(report[0]);
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(failures, "");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace procrun
