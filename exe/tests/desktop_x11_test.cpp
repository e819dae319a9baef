// The outside stand-ins and the question box on a virtual X display.
#ifdef TESTS_HAVE_X11

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include "desktop_testing.h"
#include "devicecheck/devicecheck.h"
#include "x11_testing.h"
#include <rigprobe/x11desktop/x11desktop.h>
#include "zvwinapi/zvwinapi.h"

using namespace core;
using namespace std::chrono_literals;

namespace {

// One event as APPEVENT hands it out: its code, both parameters and its target.
struct Received {
  Value code, mp1, mp2, target;
};

// Fills all four fields from a single APPEVENT call that waits at most `within`.
Received nextEvent(std::chrono::milliseconds within) {
  Received r;
  r.code = APPEVENT(r.mp1, r.mp2, r.target, within);
  return r;
}

// One Xvfb serves the whole suite, started before the first test and stopped after the last. Each
// test points DISPLAY at it and opens its own Screen connection, and skips when Xvfb gave no
// display name.
class OnDisplay : public testing_desktop::PrivateDesktop {
 protected:
  static void SetUpTestSuite() { xvfb_ = new testing_desktop::VirtualDisplay; }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  void SetUp() override {
    PrivateDesktop::SetUp();
    // screen_ stays empty on a skip, and TearDown's reset of an empty optional does nothing, so
    // the base fixture is still torn down.
    if (xvfb_->name().empty()) GTEST_SKIP() << "no Xvfb";
    // Overrides the DISPLAY removal made by PrivateDesktop; being set after it, it is undone first
    // in TearDown, so the variable ends as it was before the test.
    onDisplay_.emplace("DISPLAY", xvfb_->name());
    screen_.emplace(xvfb_->name());
  }
  void TearDown() override {
    screen_.reset();
    onDisplay_.reset();
    PrivateDesktop::TearDown();
  }

  Display* dpy() { return screen_->display(); }

  static testing_desktop::VirtualDisplay* xvfb_;
  std::optional<testing_desktop::EnvVar> onDisplay_;
  std::optional<testing_x11::Screen> screen_;
};

testing_desktop::VirtualDisplay* OnDisplay::xvfb_ = nullptr;

// Asks a fresh WINAPI object, as the launcher does before it shows its dialog.
bool windowActive(const Value& title) {
  return newObject(zvwinapi::WINAPI()).send("isWindowActive", title).isTrue();
}

// A window of some other program, described the ways programs and window managers do.
struct ForeignWindow {
  const char* name;
  std::string latin1Name;  // WM_NAME, empty for none
  std::string utf8Name;    // _NET_WM_NAME, empty for none
  bool mapped;
  long wmState;  // WM_STATE as a window manager sets it; -1 for none
  bool framed;   // inside a frame window, as a reparenting window manager puts it
};

// Makes the window, optionally under a mapped frame, and syncs so the server has it before the
// window test runs. It returns the frame when framed, so destroying the returned window also
// removes the titled child.
Window makeWindow(Display* dpy, const ForeignWindow& w) {
  Window root = DefaultRootWindow(dpy);
  Window parent = root;
  if (w.framed) {
    parent = XCreateSimpleWindow(dpy, root, 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(dpy, parent);
  }
  Window win = XCreateSimpleWindow(dpy, parent, 0, 0, 40, 40, 0, 0, 0);
  if (!w.latin1Name.empty()) XStoreName(dpy, win, w.latin1Name.c_str());
  if (!w.utf8Name.empty()) {
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_NAME", False),
                    XInternAtom(dpy, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(w.utf8Name.data()),
                    static_cast<int>(w.utf8Name.size()));
  }
  // WM_STATE holds two 32-bit items, the state and then an icon window, here 0; the cases use 1
  // for framed, 3 for iconified and 0 for withdrawn.
  if (w.wmState >= 0) {
    Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    long state[2] = {w.wmState, 0};
    XChangeProperty(dpy, win, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(state), 2);
  }
  if (w.mapped) XMapWindow(dpy, win);
  XSync(dpy, False);
  return w.framed ? parent : win;
}

}  // namespace

TEST_F(OnDisplay, WindowTestFindsShownWindowsOfOtherPrograms) {
  // The query is in Windows-1252 while the second case stores its title as UTF-8, so that case
  // expects the window test to match across the two encodings.
  const std::string query = "Ger\xE4tetest";  // Windows-1252
  // The iconified window is unmapped but carries WM_STATE and must still count as shown. The
  // framed one sits inside a mapped parent, as under a reparenting window manager.
  const ForeignWindow cases[] = {
      {"Latin-1 name", query, "", true, -1, false},
      {"UTF-8 name", "", "Ger\xC3\xA4tetest", true, -1, false},
      {"framed by a window manager", query, "", true, 1, true},
      {"iconified", query, "", false, 3, false},
  };
  for (const auto& c : cases) {
    Window w = makeWindow(dpy(), c);
    EXPECT_TRUE(windowActive(query)) << c.name;
    XDestroyWindow(dpy(), w);
    XSync(dpy(), False);
    // The same query must fail once the window is gone, so each case starts with no matching
    // window.
    EXPECT_FALSE(windowActive(query)) << c.name << ", after it was destroyed";
  }
}

TEST_F(OnDisplay, WindowTestPassesOverOtherWindows) {
  const std::string query = "Device Check";
  // Each case must not match: an unmapped window without WM_STATE, a withdrawn one with state 0, a
  // longer title, and the title in other case. So only an exact, case-sensitive title on a shown
  // window counts.
  const ForeignWindow cases[] = {
      {"never mapped", query, "", false, -1, false},
      {"withdrawn", query, "", false, 0, false},
      {"longer title", "Device Check 2", "", true, -1, false},
      {"other case", "device check", "", true, -1, false},
  };
  for (const auto& c : cases) {
    Window w = makeWindow(dpy(), c);
    EXPECT_FALSE(windowActive(query)) << c.name;
    XDestroyWindow(dpy(), w);
    XSync(dpy(), False);
  }
}

// Drives the dialog through four user actions. The window manager's close and Escape queue the
// close event straight to the dialog. Return and a click at (170, 90) go through the close button:
// the test dispatches its activate event as the launcher loop would, and that queues the close.
TEST_F(OnDisplay, DialogWindowSendsItsEventsThroughTheQueue) {
  struct Case {
    const char* name;
    std::function<void(testing_x11::Screen&, Window)> act;
    bool viaButton;
  } cases[] = {
      {"window manager's close", [](auto& s, Window w) { s.closeByWindowManager(w); }, false},
      {"Escape", [](auto& s, Window w) { s.pressKey(w, XK_Escape); }, false},
      {"Return", [](auto& s, Window w) { s.pressKey(w, XK_Return); }, true},
      {"click on Close", [](auto& s, Window w) { s.click(w, 170, 90); }, true},
  };
  for (const auto& c : cases) {
    Value dialog = newObject(devicecheck::ZVDEVICECHECKDIALOG()).send("create");
    dialog.send("show");
    Window w = screen_->waitForWindow("Device Check", 10s);
    ASSERT_NE(w, 0u) << c.name;
    EXPECT_TRUE(windowActive("Device Check"));

    c.act(*screen_, w);
    Received e = nextEvent(10s);
    if (c.viaButton) {
      ASSERT_EQ(e.code, Value(devicecheck::EVENT_ACTIVATE)) << c.name;
      EXPECT_TRUE(e.target.object().same(dialog.get("oCloseButton").object()));
      // Dispatching the activate event is what makes the button queue the dialog's close, read on
      // the next line.
      e.target.send("handleEvent", e.code, e.mp1, e.mp2);
      e = nextEvent(1s);
    }
    ASSERT_EQ(e.code, Value(EVENT_CLOSE)) << c.name;
    EXPECT_TRUE(e.target.object().same(dialog.object())) << c.name;

    // Handling the close takes the window down; waitUntilGone confirms it left the server before
    // the window test is asked again.
    e.target.send("handleEvent", e.code, e.mp1, e.mp2);
    EXPECT_TRUE(screen_->waitUntilGone("Device Check", 10s)) << c.name;
    EXPECT_FALSE(windowActive("Device Check")) << c.name;
  }
}

// Each case pairs buttons and style with a user action and the answer the box must return. The
// window manager's close gives IDNO in a Yes/No box, Escape gives IDCANCEL where Cancel exists,
// and MB_DEFBUTTON2 turns Return from IDYES into IDNO.
TEST_F(OnDisplay, QuestionBoxAnswers) {
  struct Case {
    const char* name;
    int buttons;
    int style;
    std::function<void(testing_x11::Screen&, Window)> act;
    int answer;
  } cases[] = {
      {"window manager's close", MB_YESNO, 0, [](auto& s, Window w) { s.closeByWindowManager(w); },
       IDNO},
      {"Escape", MB_YESNOCANCEL, 0, [](auto& s, Window w) { s.pressKey(w, XK_Escape); }, IDCANCEL},
      {"j", MB_YESNO, 0, [](auto& s, Window w) { s.pressKey(w, XK_j); }, IDYES},
      {"n", MB_YESNO, 0, [](auto& s, Window w) { s.pressKey(w, XK_n); }, IDNO},
      {"Return", MB_YESNO, 0, [](auto& s, Window w) { s.pressKey(w, XK_Return); }, IDYES},
      {"Return, second default", MB_YESNO, MB_DEFBUTTON2,
       [](auto& s, Window w) { s.pressKey(w, XK_Return); }, IDNO},
  };
  for (const auto& c : cases) {
    // The box is modal: it waits in a child process while the test plays the user. The child
    // opts into the display as rigprobe does, and asks the way every library asks.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      x11desktop::install();
      // The answer goes back as the child's exit status; WEXITSTATUS keeps only its low eight
      // bits, so the check below relies on the answer codes fitting there.
      _exit(static_cast<int>(CONFIRMBOX(Value(),
                                        "Fehler!\r\nM\xF6"
                                        "chten Sie senden?",
                                        "Frage", c.buttons, c.style | MB_ICONERROR)
                                 .toInt()));
    }
    Window w = screen_->waitForWindow("Frage", 10s);
    // EXPECT rather than ASSERT, so the loop below still reaps or kills the child before the next
    // case.
    EXPECT_NE(w, 0u) << c.name;
    if (w) c.act(*screen_, w);
    int status = -1;
    const auto deadline = testing_desktop::Clock::now() + 10s;
    // Polls for up to ten seconds; waitpid returns 0 while the child still runs.
    while (waitpid(child, &status, WNOHANG) == 0 && testing_desktop::Clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    // A child still running, or ended by a signal, counts as no answer; it is killed and reaped so
    // the next case starts with no box open.
    if (!WIFEXITED(status)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << c.name << ": no answer";
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), c.answer) << c.name;
  }
}

#endif
