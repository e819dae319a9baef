// rigprobe as a user meets it: a first start shows the dialog, a second start while it is shown
// ends at once without a word, and closing the dialog ends the first.
#include <gtest/gtest.h>

#include <rigprobe/core/app.h>
#include "desktop_testing.h"
#include "x11_testing.h"

using namespace std::chrono_literals;
using testing_desktop::Child;

namespace {

class RigprobeOnTerminal : public testing_desktop::PrivateDesktop {
 protected:
  // The program path is put in front of args as the first argument. withInput true gives the child
  // an input that the close cases type into or close. The two environment entries set
  // XDG_RUNTIME_DIR to the fixture's runtimeDir_ and give DISPLAY no value, so every start in one
  // test uses the same runtime directory and none has a display.
  Child start(bool withInput = true, std::vector<std::string> args = {}) {
    args.insert(args.begin(), RIGPROBE_PATH);
    return Child(args, {{"XDG_RUNTIME_DIR", runtimeDir_}, {"DISPLAY", std::nullopt}}, withInput);
  }
};

}  // namespace

// Each case runs the whole sequence again with a new first instance. The cases differ only in how
// the dialog is closed: by typing q, by closing input, or by typing other lines before q, which
// must not keep it from ending normally.
TEST_F(RigprobeOnTerminal, SecondStartIsSilentAndTheFirstEndsWhenClosed) {
  struct Case {
    const char* name;
    std::function<void(Child&)> close;
  } cases[] = {
      {"q typed", [](Child& c) { c.type("q\n"); }},
      {"end of input", [](Child& c) { c.closeInput(); }},
      {"other lines first", [](Child& c) { c.type("hallo\n\nq\n"); }},
  };
  for (const auto& c : cases) {
    Child first = start();
    // readUntil waits up to 20s until "[q]" has been written, which is taken as the dialog being
    // fully shown. The title is then looked for in what was read. ASSERT stops the test here
    // because every later step needs the first instance running.
    const std::string shown = testing_desktop::readUntil(first.out(), "[q]", 20s);
    ASSERT_NE(shown.find("== Device Check =="), std::string::npos) << c.name << ": " << shown;

    // Started without input. A second start must end with status 0 and write nothing to either
    // stream. exitStatus(0ms) asks without waiting, and an empty result means the first is still
    // running.
    Child second = start(false);
    EXPECT_EQ(second.exitStatus(20s), 0) << c.name;
    EXPECT_EQ(second.output(), "") << c.name;
    EXPECT_EQ(second.errors(), "") << c.name;
    EXPECT_FALSE(first.exitStatus(0ms)) << c.name << ": the first must still run";

    c.close(first);
    EXPECT_EQ(first.exitStatus(20s), 0) << c.name;
    EXPECT_EQ(first.errors(), "") << c.name;
    // Once the first has ended normally, no window titled "Device Check" may still be registered.
    EXPECT_FALSE(core::isWindowRegistered("Device Check")) << c.name;
  }
}

// The inner scope destroys first while its dialog is shown, which kills it. The next start must
// then show the dialog itself instead of ending silently as a second start does.
TEST_F(RigprobeOnTerminal, KilledDialogDoesNotBlockTheNextStart) {
  {
    Child first = start();
    testing_desktop::readUntil(first.out(), "[q]", 20s);
  }  // killed
  Child next = start();
  EXPECT_NE(testing_desktop::readUntil(next.out(), "[q]", 20s).find("Device Check"),
            std::string::npos);
  next.closeInput();
  EXPECT_EQ(next.exitStatus(20s), 0);
}

TEST_F(RigprobeOnTerminal, OptionsAnswerWithoutOpeningTheDialog) {
  const std::string version = std::string("rigprobe ") + RIGPROBE_VERSION + "\n";
  // The case with "--version" before "--help" expects the usage text, so help is answered even
  // when it comes second. The case with "--help" and "-x" expects status 2, so an unknown option
  // fails even when help is asked for.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outStart;  // what standard output starts with
    std::string errHas;    // what standard error contains; empty: nothing is written there
  } cases[] = {
      {{"--help"}, 0, std::string("usage: ") + RIGPROBE_PATH + " [--help] [--version]\n", ""},
      {{"--version"}, 0, version, ""},
      {{"--version", "--help"}, 0, "usage: ", ""},
      {{"--bogus"}, 2, "", "unknown option '--bogus'"},
      {{"extra"}, 2, "", "unknown argument 'extra'"},
      {{"--help", "-x"}, 2, "", "unknown option '-x'"},
  };
  for (const auto& c : cases) {
    const std::string name = testing::PrintToString(c.args);
    // Input stays open: a dialog shown by mistake would wait for it and not end.
    Child child = start(true, c.args);
    ASSERT_EQ(child.exitStatus(20s), c.status) << name;
    const std::string out = child.output(), err = child.errors();
    EXPECT_TRUE(out.starts_with(c.outStart)) << name << ": " << out;
    // A failing start must write nothing to standard output, not just something that begins with
    // an empty outStart.
    if (c.status != 0) {
      EXPECT_EQ(out, "") << name;
    }
    if (c.errHas.empty()) {
      EXPECT_EQ(err, "") << name;
    } else {
      EXPECT_NE(err.find(c.errHas), std::string::npos) << name << ": " << err;
    }
    EXPECT_FALSE(core::isWindowRegistered("Device Check")) << name;
  }
}

#ifdef TESTS_HAVE_X11

namespace {

// All tests in the suite share one virtual display, created before the first test and deleted
// after the last. Each test opens its own Screen connection to that display.
class RigprobeOnDisplay : public testing_desktop::PrivateDesktop {
 protected:
  static void SetUpTestSuite() { xvfb_ = new testing_desktop::VirtualDisplay; }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  void SetUp() override {
    PrivateDesktop::SetUp();
    // The base SetUp runs first. An empty display name means no Xvfb is available, and the test is
    // skipped before a connection is tried.
    if (xvfb_->name().empty()) GTEST_SKIP() << "no Xvfb";
    screen_.emplace(xvfb_->name());
  }
  // Started without input, so only a close from the window manager can end it.
  Child start() {
    return Child({RIGPROBE_PATH}, {{"XDG_RUNTIME_DIR", runtimeDir_}, {"DISPLAY", xvfb_->name()}},
                 false);
  }

  static testing_desktop::VirtualDisplay* xvfb_;
  std::optional<testing_x11::Screen> screen_;
};

testing_desktop::VirtualDisplay* RigprobeOnDisplay::xvfb_ = nullptr;

}  // namespace

TEST_F(RigprobeOnDisplay, SecondStartIsSilentAndTheFirstEndsOnTheWindowManagersClose) {
  Child first = start();
  Window dialog = screen_->waitForWindow("Device Check", 20s);
  ASSERT_NE(dialog, 0u);

  Child second = start();
  EXPECT_EQ(second.exitStatus(20s), 0);
  EXPECT_EQ(second.output(), "");
  EXPECT_EQ(second.errors(), "");
  // windowsTitled counts only viewable windows with that exact title. The second start must not
  // have added a window.
  EXPECT_EQ(screen_->windowsTitled("Device Check"), 1u);

  screen_->closeByWindowManager(dialog);
  // Two delete requests in a row must still end the first with status 0 and no output, and leave
  // no such window.
  screen_->closeByWindowManager(dialog);  // an impatient user: still one close
  EXPECT_EQ(first.exitStatus(20s), 0);
  EXPECT_EQ(first.output(), "");
  EXPECT_EQ(first.errors(), "");
  EXPECT_EQ(screen_->windowsTitled("Device Check"), 0u);
}

#endif
