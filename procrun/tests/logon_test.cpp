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
  // Applications hand the runner Windows-1252 texts; the account and its password are held in
  // UTF-8. Both hold an "ö" (0xF6 in Windows-1252, C3 B6 in UTF-8).
  static inline std::string user;      // Windows-1252, as the runner gets it
  static inline std::string userUtf8;  // as the system knows it
  static inline const char* kPassword = "Pr0crun-\xF6-Secret";
  static inline const char* kPasswordUtf8 = "Pr0crun-\xC3\xB6-Secret";
  static inline bool ready = false;

  static void SetUpTestSuite() {
    if (geteuid() != 0) return;
    user =
        "pr\xF6"
        "crun" +
        std::to_string(getpid());
    userUtf8 =
        "pr\xC3\xB6"
        "crun" +
        std::to_string(getpid());
    const std::string add = "useradd -M -s /bin/sh " + userUtf8 + " >/dev/null 2>&1";
    const std::string password =
        "echo '" + userUtf8 + ":" + kPasswordUtf8 + "' | chpasswd >/dev/null 2>&1";
    ready = std::system(add.c_str()) == 0 && std::system(password.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    if (!userUtf8.empty()) std::system(("userdel " + userUtf8 + " >/dev/null 2>&1").c_str());
  }
  void SetUp() override {
    if (!ready) {
      GTEST_SKIP() << "the logon tests create a local user: run them as root with useradd, "
                      "chpasswd and userdel installed";
    }
  }
};

TEST_F(Logon, RightPasswordStartsTheChildAsThatUser) {
  const passwd* account = getpwnam(userUtf8.c_str());
  ASSERT_NE(account, nullptr);
  const core::Value proc = TRUNPROCESS().send("new", user, kPassword);
  proc.set("cCmdLine", "/bin/sh /c echo $(id -u) $(id -g) $HOME $USER $LOGNAME $SHELL");
  const testing::Run run = testing::runCapturing(proc);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.output, std::to_string(account->pw_uid) + " " + std::to_string(account->pw_gid) +
                            " " + account->pw_dir + " " + userUtf8 + " " + userUtf8 + " /bin/sh\n");
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(0));
  proc.send("Release");
}

TEST_F(Logon, WrongOrMissingPasswordStartsNothing) {
  // The UTF-8 bytes of the right password read as Windows-1252 are another password.
  for (const core::Value& password :
       {core::Value("wrong"), core::Value(), core::Value(kPasswordUtf8)}) {
    const core::Value proc = TRUNPROCESS().send("new", user, password);
    proc.set("cCmdLine", "true");
    EXPECT_EQ(proc.send("Start"), core::Value(false));
    EXPECT_TRUE(proc.get("hProcess").isNil());
  }
}

TEST_F(Logon, UnknownUserStartsNothing) {
  // The UTF-8 name read as Windows-1252 names no account either.
  for (const std::string& name : {user + "x", userUtf8}) {
    const core::Value proc = TRUNPROCESS().send("new", name, kPassword);
    proc.set("cCmdLine", "true");
    EXPECT_EQ(proc.send("Start"), core::Value(false)) << name;
  }
}

}  // namespace
}  // namespace procrun
