// The reason of a failed start, as lastStartError tells it after Start, Start16 and RUNPROC.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "child_support.h"

namespace procrun {
namespace {

using testing::newRunner;

// Each test gets a fresh temporary directory holding a script without execute permission, which
// serves as a program that cannot be run; TearDown removes the whole directory.
class StartError : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/procrun_start_error_XXXXXX";
    dir = mkdtemp(pattern);
    plainFile = dir + "/not-executable";
    std::ofstream(plainFile) << "#!/bin/sh\nexit 0\n";
    // Mode 0644 sets no execute bit, so starting the script must fail with EACCES even though it
    // begins with a shebang line.
    chmod(plainFile.c_str(), 0644);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static void expectError(int code, const std::string& what) {
    // Reads the calling thread's last start error. It expects the given errno code with strerror's
    // text for it, or an empty text when the code is 0.
    const procrun::StartError error = lastStartError();
    EXPECT_EQ(error.code, code) << what << ": " << error.text;
    EXPECT_EQ(error.text, code == 0 ? "" : std::strerror(code)) << what;
  }

  std::string dir, plainFile;
};

TEST_F(StartError, StartTellsWhyTheChildCouldNotBeStarted) {
  struct Case {
    const char* name;
    std::string cmdLine;
    std::string workDir;  // empty: the caller's
    int code;
  } cases[] = {
      {"missing program", "/nonexistent/program", "", ENOENT},
      {"missing program on the path", "procrun-no-such-program", "", ENOENT},
      {"program that is a directory", dir, "", EACCES},
      {"program that is not executable", plainFile, "", EACCES},
      {"missing working directory", "true", dir + "/missing", ENOENT},
      {"working directory that is a file", "true", plainFile, ENOTDIR},
      {"empty command line", "", "", ENOENT},
  };
  // Plain starts go through posix_spawn, suspended ones through fork and exec.
  for (const bool suspended : {false, true}) {
    // Each case must report the same code on both start paths.
    for (const Case& c : cases) {
      const std::string what = std::string(c.name) + (suspended ? " (suspended)" : "");
      const core::Value proc = newRunner();
      proc.set("cCmdLine", c.cmdLine);
      if (!c.workDir.empty()) proc.set("cWorkDir", c.workDir);
      proc.set("lCreateSuspended", suspended);
      EXPECT_EQ(proc.send("Start"), core::Value(false)) << what;
      expectError(c.code, what);
    }
  }
}

// Refusals made before any system call still leave a code. A missing program or a refused flag
// gives EINVAL. A 40000-character command line gives E2BIG, beyond the 32767 characters Start
// accepts.
TEST_F(StartError, FailuresBeforeAnySystemCallNameTheirReason) {
  const core::Value proc = newRunner();
  EXPECT_EQ(proc.send("Start"), core::Value(false));
  expectError(EINVAL, "no program");
  EXPECT_EQ(proc.send("Start16", ""), core::Value(false));
  expectError(EINVAL, "Start16 without program");
  proc.set("cCmdLine", std::string(40000, 'x'));
  EXPECT_EQ(proc.send("Start"), core::Value(false));
  expectError(E2BIG, "command line too long");
  proc.set("cCmdLine", "true");
  // lDebugProcess is one of the flags Start refuses.
  proc.set("lDebugProcess", true);
  EXPECT_EQ(proc.send("Start"), core::Value(false));
  expectError(EINVAL, "refused creation flag");
}

// RUNPROC makes and drops its own runner, yet its failure reason is still readable from this
// thread afterwards.
TEST_F(StartError, RunProcKeepsTheReasonAfterItsRunnerIsGone) {
  const core::Value nil;
  EXPECT_EQ(RUNPROC("/nonexistent/program"), core::Value(false));
  expectError(ENOENT, "missing program");
  EXPECT_EQ(RUNPROC(dir), core::Value(false));
  expectError(EACCES, "directory");
  EXPECT_EQ(RUNPROC("/bin/sh", "-c \"exit 0\"", dir + "/missing", nil, true), core::Value(false));
  expectError(ENOENT, "missing working directory");
  // Started, but the exit code is not 0: no start failure to tell.
  EXPECT_EQ(RUNPROC("/bin/sh", "-c \"exit 1\"", nil, nil, true), core::Value(false));
  expectError(0, "exit code 1");
}

// A successful start resets the error to code 0 with empty text.
TEST_F(StartError, SuccessfulStartClearsIt) {
  const core::Value proc = newRunner();
  proc.set("cCmdLine", "/nonexistent/program");
  ASSERT_EQ(proc.send("Start"), core::Value(false));
  expectError(ENOENT, "failed");
  proc.set("cCmdLine", "true");
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  expectError(0, "started");
  proc.send("Wait", -1);
  proc.send("Release");
}

// Starting a directory on another thread yields EACCES there without overwriting this thread's
// ENOENT, so each thread keeps its own reason.
TEST_F(StartError, ConcurrencyEachThreadKeepsItsOwn) {
  const core::Value proc = newRunner();
  proc.set("cCmdLine", "/nonexistent/program");
  ASSERT_EQ(proc.send("Start"), core::Value(false));

  int otherCode = 0;
  std::thread other([&] {
    const core::Value own = newRunner();
    own.set("cCmdLine", dir);
    own.send("Start");
    otherCode = lastStartError().code;
  });
  // otherCode is read only after join, so the thread has finished writing it.
  other.join();
  EXPECT_EQ(otherCode, EACCES);
  expectError(ENOENT, "this thread's failure");
}

}  // namespace
}  // namespace procrun
