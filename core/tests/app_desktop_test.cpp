/*
 * Tests `WindowRegistration`, a scoped holder of a window title, together with
 * `isWindowRegistered`, which reports whether some living holder has that exact title. The fixture
 * points `XDG_RUNTIME_DIR` at a fresh private directory for each test and puts the old value back
 * afterwards. The tests cover how long a registration lasts, titles of any bytes and length, and
 * registration across a killed child process. They also check that a registry path others could
 * reach, or that is no directory, is refused.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <rigprobe/core/app.h>

using namespace core;
namespace fs = std::filesystem;

namespace {

// Each test has a registry of its own: the user's real one may hold windows of other programs
// or of tests running at the same time.
class TerminalDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    // `mkdtemp` rewrites the X's of this writable buffer in place and creates the directory, so
    // `pattern` then holds the real path.
    char pattern[] = "/tmp/app-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runtimeDir_ = pattern;
    // The old value is copied into a string before `setenv`, which may invalidate the pointer
    // `getenv` returned.
    const char* kept = std::getenv("XDG_RUNTIME_DIR");
    keptRuntimeDir_ = kept ? std::optional<std::string>(kept) : std::nullopt;
    setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
  }
  // Restores or removes the variable so that later tests in the process see the environment they
  // started with.
  void TearDown() override {
    if (keptRuntimeDir_) {
      setenv("XDG_RUNTIME_DIR", keptRuntimeDir_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    fs::remove_all(runtimeDir_);
  }
  // The path the refusal test fills with a directory, link or file before registering.
  fs::path registry() const { return fs::path(runtimeDir_) / "rigprobe-windows"; }

  std::string runtimeDir_;
  std::optional<std::string> keptRuntimeDir_;
};

}  // namespace

TEST_F(TerminalDesktop, RegistrationLastsAsLongAsItsHolder) {
  EXPECT_FALSE(isWindowRegistered("Device Check"));
  {
    WindowRegistration first("Device Check");
    ASSERT_TRUE(first.held());
    EXPECT_TRUE(isWindowRegistered("Device Check"));
    EXPECT_FALSE(isWindowRegistered("Device check"));  // titles compare exactly
    EXPECT_FALSE(isWindowRegistered("Device Check "));
    {
      // A second holder of a title already held still reports `held()`, and its end leaves the
      // title registered.
      WindowRegistration second("Device Check");
      EXPECT_TRUE(second.held());
    }
    EXPECT_TRUE(isWindowRegistered("Device Check"));  // the first still holds it
  }
  EXPECT_FALSE(isWindowRegistered("Device Check"));
}

TEST_F(TerminalDesktop, AnyTitleCanBeRegistered) {
  const std::string longTitle(300, 'x');
  const std::string longTitleOther = std::string(299, 'x') + "y";
  // The cases are separators, an embedded NUL kept by the explicit length 8, bytes above ASCII, a
  // lone dot and a 300-character title.
  const std::string titles[] = {"a/b\\c", std::string("nul\0byte", 8), "\xE4\xF6\xFC", ".",
                                longTitle};
  for (const auto& title : titles) {
    WindowRegistration r(title);
    EXPECT_TRUE(r.held()) << title;
    EXPECT_TRUE(isWindowRegistered(title)) << title;
  }
  WindowRegistration held(longTitle);
  EXPECT_FALSE(isWindowRegistered(longTitleOther));  // long titles differ by their end too
  // The prefix before the NUL does not match, so the title is not cut at that byte.
  EXPECT_FALSE(isWindowRegistered("nul"));
}

TEST_F(TerminalDesktop, RegistrationVanishesWithItsProcess) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child registers, reports `held()` through the pipe, and sleeps until the parent kills it.
  if (child == 0) {
    WindowRegistration r("Device Check");
    char ok = r.held() ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    pause();  // until killed
    // `_exit` skips exit handlers, so the child never runs the test framework's teardown.
    _exit(0);
  }
  close(ready[1]);
  char ok = 0;
  // This blocking read makes the check below run only once the child's registration exists.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  EXPECT_EQ(ok, '1');
  EXPECT_TRUE(isWindowRegistered("Device Check"));

  // With `SIGKILL` no destructor runs, so the registration has to go away with the process itself.
  kill(child, SIGKILL);  // no chance to clean up
  int status;
  waitpid(child, &status, 0);
  EXPECT_FALSE(isWindowRegistered("Device Check"));
}

TEST_F(TerminalDesktop, RegistryThatOthersCanReachIsNotUsed) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
  } cases[] = {
      {"open to everybody",
       [](const fs::path& dir) {
         fs::create_directory(dir);
         // `chmod` after creation, because the creation mode is reduced by the umask.
         chmod(dir.c_str(), 0777);
       }},
      {"a symbolic link",
       [](const fs::path& dir) {
         // The target is private, so the link itself is the only thing wrong in this case.
         fs::create_directory(dir.string() + "-target");
         chmod((dir.string() + "-target").c_str(), 0700);
         fs::create_directory_symlink(dir.string() + "-target", dir);
       }},
      {"a file", [](const fs::path& dir) { std::ofstream(dir) << "x"; }},
  };
  for (const auto& c : cases) {
    // Clears what the previous case left behind, including its link target.
    fs::remove_all(registry());
    fs::remove_all(registry().string() + "-target");
    c.prepare(registry());
    WindowRegistration r("Device Check");
    EXPECT_FALSE(r.held()) << c.name;
    EXPECT_FALSE(isWindowRegistered("Device Check")) << c.name;
  }
}
