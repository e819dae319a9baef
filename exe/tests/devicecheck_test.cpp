/*
 * Tests the dialog in its terminal form over a private desktop: a key pipe feeds it typed input
 * and a screen pipe catches what it writes. The tests check the events it queues and what the
 * window test reports. freshDialog tears everything down and sets it up again, so each case gets a
 * new dialog and new pipes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include "desktop_testing.h"
#include "devicecheck/devicecheck.h"
#include "zvwinapi/zvwinapi.h"

using namespace core;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

struct Received {
  Value code, mp1, mp2, target;
};

Received nextEvent(std::chrono::milliseconds within) {
  Received r;
  r.code = APPEVENT(r.mp1, r.mp2, r.target, within);
  return r;
}

bool windowActive() {
  return newObject(zvwinapi::WINAPI()).send("isWindowActive", "Device Check").isTrue();
}

// The dialog's terminal stand-in, played through pipes.
class TerminalDialog : public testing_desktop::PrivateDesktop {
 protected:
  void SetUp() override {
    PrivateDesktop::SetUp();
    ASSERT_EQ(pipe(keys_), 0);
    ASSERT_EQ(pipe(screen_), 0);
    fcntl(screen_[0], F_SETFL, O_NONBLOCK);
    // Points the dialog at the pipes before the dialog object is made.
    devicecheck::useTerminal(keys_[0], screen_[1]);
    dialog_ = newObject(devicecheck::ZVDEVICECHECKDIALOG());
  }
  void TearDown() override {
    dialog_.send("destroy");
    // Gives the dialog standard input and output back before the pipes are closed.
    devicecheck::useTerminal(0, 1);
    for (int fd : {keys_[0], keys_[1], screen_[0], screen_[1]}) {
      if (fd >= 0) close(fd);
    }
    PrivateDesktop::TearDown();
  }

  void freshDialog() {
    TearDown();
    SetUp();
  }
  void type(std::string_view text) { testing_desktop::writeAll(keys_[1], text); }
  void endInput() {
    close(keys_[1]);
    keys_[1] = -1;
  }
  // The dialog keeps the write end open, so this returns what arrived within 50 ms rather than at
  // end of input.
  std::string screen() { return testing_desktop::readUntil(screen_[0], "", 50ms); }

  int keys_[2] = {-1, -1};
  int screen_[2] = {-1, -1};
  Value dialog_;
};

}  // namespace

TEST_F(TerminalDialog, ShownDialogIsWrittenAndCountsAsActiveWindow) {
  Value created = dialog_.send("create");
  EXPECT_TRUE(created.object().same(dialog_.object()));
  EXPECT_FALSE(windowActive());  // created, not yet shown

  dialog_.send("show");
  // Shown twice, yet the expected screen holds one frame, so a second show writes nothing more.
  dialog_.send("show");
  const std::string shown = screen();
  EXPECT_EQ(shown,
            "\n== Device Check ==\nDie Ger\xC3\xA4tepr\xC3\xBC"
            "fung ist bereit.\n[q] Schlie\xC3\x9F"
            "en\n");
  EXPECT_TRUE(windowActive());

  dialog_.send("handleEvent", EVENT_CLOSE, Value(), Value());
  EXPECT_FALSE(windowActive());
}

TEST_F(TerminalDialog, CloseKeyOrEndOfInputQueuesOneCloseEvent) {
  struct Case {
    const char* typed;
    bool thenEnd;
  } cases[] = {
      {"q\n", false}, {"  Q \r\n", false}, {"hallo\nq\nq\n", false}, {"", true}, {"hallo", true}};
  for (const auto& c : cases) {
    freshDialog();
    dialog_.send("show");
    type(c.typed);
    if (c.thenEnd) endInput();

    Received close = nextEvent(5s);
    EXPECT_EQ(close.code, Value(EVENT_CLOSE)) << c.typed;
    EXPECT_TRUE(close.target.isObject() && close.target.object().same(dialog_.object()));
    EXPECT_EQ(nextEvent(50ms).code, Value(EVENT_NONE)) << c.typed;  // once, and reading stopped

    close.target.send("handleEvent", close.code, close.mp1, close.mp2);
    EXPECT_FALSE(windowActive()) << c.typed;
  }
}

TEST_F(TerminalDialog, OtherInputKeepsTheDialogOpen) {
  dialog_.send("show");
  // "quit" and "qq" are not the close key; only a line that is q alone, once trimmed, closes.
  type("hallo\nquit\nqq\n");
  EXPECT_EQ(nextEvent(100ms).code, Value(EVENT_NONE));
  EXPECT_TRUE(windowActive());
}

TEST_F(TerminalDialog, ClosedDialogReadsNoMoreInput) {
  dialog_.send("show");
  dialog_.send("handleEvent", EVENT_CLOSE, Value(), Value());
  type("q\n");
  EXPECT_EQ(nextEvent(50ms).code, Value(EVENT_NONE));
}

TEST_F(TerminalDialog, CloseButtonClosesTheDialogItBelongsTo) {
  Value button = dialog_.get("oCloseButton");
  EXPECT_EQ(button.get("cCaption"), Value("Schlie\xDF"
                                          "en"));

  // Any code other than EVENT_ACTIVATE must leave the queue empty.
  button.send("handleEvent", 7, dialog_, Value());  // not a press
  EXPECT_EQ(nextEvent(0ms).code, Value(EVENT_NONE));

  // mp1 names the dialog to close; the close event comes back targeted at it.
  button.send("handleEvent", devicecheck::EVENT_ACTIVATE, dialog_, Value());
  Received close = nextEvent(1s);
  EXPECT_EQ(close.code, Value(EVENT_CLOSE));
  EXPECT_TRUE(close.target.object().same(dialog_.object()));
}

TEST_F(TerminalDialog, WindowTestTakesOnlyTitles) {
  dialog_.send("show");
  Value winapi = newObject(zvwinapi::WINAPI());
  // Only a string exactly equal to the shown title matches; NIL, a number and an object answer
  // false rather than failing.
  const std::pair<Value, bool> cases[] = {
      {Value("Device Check"), true},
      {Value("Device"), false},
      {Value("device check"), false},
      {Value(), false},
      {Value(1), false},
      {newObject(DATAOBJECT()), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(winapi.send("isWindowActive", cases[i].first), Value(cases[i].second)) << i;
  }
}
