// The logon path with a throwaway local account that the suite creates and removes. It needs
// root and the useradd, chpasswd and userdel tools; without them the tests are skipped.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "child_support.h"

namespace procrun {
namespace {

class Logon : public ::testing::Test {
 protected:
  static inline std::string user;
  static inline const char* kPassword = "Pr0crun-Test-Secret";
  static inline bool ready = false;

  static void SetUpTestSuite() {
    if (geteuid() != 0) return;
    user = "procrun" + std::to_string(getpid());
    const std::string add = "useradd -M -s /bin/sh " + user + " >/dev/null 2>&1";
    const std::string password = "echo '" + user + ":" + kPassword + "' | chpasswd >/dev/null 2>&1";
    ready = std::system(add.c_str()) == 0 && std::system(password.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    if (!user.empty()) std::system(("userdel " + user + " >/dev/null 2>&1").c_str());
  }
  void SetUp() override {
    if (!ready) {
      GTEST_SKIP() << "the logon tests create a local user: run them as root with useradd, "
                      "chpasswd and userdel installed";
    }
  }
};

TEST_F(Logon, RightPasswordStartsTheChildAsThatUser) {
  const passwd* account = getpwnam(user.c_str());
  ASSERT_NE(account, nullptr);
  const core::Value proc = TRUNPROCESS().send("new", user, kPassword);
  proc.set("cCmdLine", "/bin/sh /c echo $(id -u) $(id -g) $HOME $USER $LOGNAME $SHELL");
  const testing::Run run = testing::runCapturing(proc);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.output, std::to_string(account->pw_uid) + " " + std::to_string(account->pw_gid) +
                            " " + account->pw_dir + " " + user + " " + user + " /bin/sh\n");
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(0));
  proc.send("Release");
}

TEST_F(Logon, WrongOrMissingPasswordStartsNothing) {
  for (const core::Value& password : {core::Value("wrong"), core::Value()}) {
    const core::Value proc = TRUNPROCESS().send("new", user, password);
    proc.set("cCmdLine", "true");
    EXPECT_EQ(proc.send("Start"), core::Value(false));
    EXPECT_TRUE(proc.get("hProcess").isNil());
  }
}

TEST_F(Logon, UnknownUserStartsNothing) {
  const core::Value proc = TRUNPROCESS().send("new", user + "x", kPassword);
  proc.set("cCmdLine", "true");
  EXPECT_EQ(proc.send("Start"), core::Value(false));
}

}  // namespace
}  // namespace procrun
