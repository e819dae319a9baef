/*
 * Runs the launcher's MAIN against classes defined here, which log each call into the global
 * Script and act as its fields say. The fixture keeps the four settings MAIN writes and empties
 * the event queue around each test. runMain queues a watchdog close first so MAIN's loop ends even
 * when a case queues nothing. Tests that need their own events post them from the dialog's show,
 * after draining the watchdog, because MAIN reads events only after show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include "desktop_testing.h"
#include "launcher.h"

using namespace core;
using namespace std::chrono_literals;
using testing_desktop::drainEvents;

namespace {

// What the stand-ins of the outside classes saw and what they are told to do.
struct Script {
  // Inputs: what the window test answers, whether create hands back the part instead of the
  // dialog, and a hook run inside the dialog's show.
  bool windowActive = false;
  bool createReturnsPart = false;
  std::function<void(const Value& dialog, const Value& part)> onShow;

  // Outputs: the call log, the settings seen at the window test, and each handleEvent in arrival
  // order.
  std::vector<std::string> calls;
  Value formatAtCheck, setting41AtCheck, setting43AtCheck;
  struct Handled {
    std::string who;
    Value code, mp1, mp2;
  };
  std::vector<Handled> handled;
};

// Points at the running test's Script from SetUp to TearDown; the class methods reach it only
// through here.
Script* script = nullptr;

Value self(ObjectView o) {
  return Value(o);
}

Value handleEventRecorder(ObjectView o, Args& a) {
  // Code 666 makes the handler fail by indexing an empty array; the death test below relies on it.
  if (a.get(1) == Value(666)) Array{}.at(1);  // a failure nobody guards
  // Logs the receiver's name with code, mp1 and mp2, so tests can tell whether the dialog or its
  // part got each event.
  script->handled.push_back({o.get("cName").string(), a.get(1), a.get(2), a.get(3)});
  return self(o);
}

Value STANDINPART() {
  return defineClass("StandInPart", [](ClassBuilder& c) {
    c.var("cName");
    c.method("init", [](ObjectView o, Args& a) {
      o.ivar("cName") = a.get(1);
      return self(o);
    });
    c.method("show", [](ObjectView o, Args&) {
      script->calls.push_back("show " + o.get("cName").string());
      return self(o);
    });
    c.method("handleEvent", handleEventRecorder);
  });
}

Value STANDINWINAPI() {
  return defineClass("StandInWinApi", [](ClassBuilder& c) {
    c.method("init", [](ObjectView o, Args&) {
      script->calls.push_back("new winapi");
      return self(o);
    });
    c.method("isWindowActive", [](ObjectView, Args& a) {
      script->calls.push_back("isWindowActive " + a.get(1).string());
      script->formatAtCheck = SET(SET_DATEFORMAT);
      script->setting41AtCheck = SET(SET_41);
      script->setting43AtCheck = SET(SET_43);
      return Value(script->windowActive);
    });
  });
}

Value STANDINDIALOG() {
  return defineClass("StandInDialog", [](ClassBuilder& c) {
    c.var("cName");
    c.var("oPart");
    c.method("init", [](ObjectView o, Args&) {
      script->calls.push_back("new dialog");
      o.ivar("cName") = "dialog";
      // Each dialog owns one part named "part", so events can target either.
      o.ivar("oPart") = newObject(STANDINPART(), "part");
      return self(o);
    });
    c.method("create", [](ObjectView o, Args&) {
      script->calls.push_back("create");
      // With createReturnsPart set, create hands back the part, which shows whether MAIN sends
      // show to create's result.
      return script->createReturnsPart ? o.get("oPart") : self(o);
    });
    c.method("show", [](ObjectView o, Args&) {
      script->calls.push_back("show dialog");
      if (script->onShow) script->onShow(self(o), o.get("oPart"));
      return self(o);
    });
    c.method("handleEvent", handleEventRecorder);
  });
}

const rigprobe::OutsideClasses kStandIns{STANDINWINAPI, STANDINDIALOG};

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    script = &script_;
    // Keeps id and value of each setting MAIN may change and writes them back in TearDown, so a
    // case's format or century does not leak into later tests.
    for (int id : {SET_DATEFORMAT, SET_CENTURY, SET_41, SET_43}) kept_.emplace_back(id, SET(id));
    drainEvents();
  }
  void TearDown() override {
    drainEvents();
    for (auto& [id, value] : kept_) SET(id, value);
    script = nullptr;
  }

  // Runs MAIN; a loop that never sees its close event fails the test instead of hanging it.
  void runMain() {
    // Its target is NIL, so MAIN dispatches nothing for it, yet its code still ends the loop.
    POSTAPPEVENT(EVENT_CLOSE, "watchdog", Value(), Value());
    rigprobe::MAIN(kStandIns);
  }

  Value nextEventCode() {
    Value mp1, mp2, target;
    // Reads without waiting, so an empty queue gives EVENT_NONE at once.
    return APPEVENT(mp1, mp2, target, 0ms);
  }

  Script script_;
  std::vector<std::pair<int, Value>> kept_;
};

Value dec31of2024() {
  return Value::date(julianDay(2024, 12, 31));
}

}  // namespace

// With the window already active MAIN returns right after the window test, so the settings logged
// there prove they were written before it. Each is first set to another value so a stale one would
// show. E.g. century on gives dd.mm.yyyy and 31.12.2024, and off gives dd.mm.yy and 31.12.24.
TEST_F(Launcher, SettingsAreWrittenBeforeTheSingleInstanceTest) {
  struct Case {
    bool century;
    const char* format;
    const char* dec31;
  } cases[] = {{true, "dd.mm.yyyy", "31.12.2024"}, {false, "dd.mm.yy", "31.12.24"}};
  for (const auto& c : cases) {
    script_ = Script{};
    script_.windowActive = true;
    SET(SET_CENTURY, c.century);
    SET(SET_DATEFORMAT, "mm/dd/yyyy");
    SET(SET_41, 7);
    SET(SET_43, 7);
    rigprobe::MAIN(kStandIns);

    EXPECT_EQ(script_.calls,
              (std::vector<std::string>{"new winapi", "isWindowActive Device Check"}));
    EXPECT_EQ(script_.formatAtCheck, Value(c.format));
    EXPECT_EQ(script_.setting43AtCheck, Value(0));
    EXPECT_TRUE(script_.setting41AtCheck.isFloat());
    EXPECT_EQ(script_.setting41AtCheck, Value(-1.0));
    // DTOC after MAIN returns shows the date format stays in force.
    EXPECT_EQ(DTOC(dec31of2024()), Value(c.dec31)) << "century " << c.century;
  }
}

TEST_F(Launcher, ActiveWindowMeansNoDialogAndNoEventRead) {
  script_.windowActive = true;
  // The event is still first in the queue after MAIN, which proves MAIN read no event.
  POSTAPPEVENT(5, Value(), Value(), Value());
  rigprobe::MAIN(kStandIns);
  EXPECT_THAT(script_.calls, ::testing::Not(::testing::Contains("new dialog")));
  EXPECT_TRUE(script_.handled.empty());
  EXPECT_EQ(nextEventCode(), Value(5));
}

TEST_F(Launcher, EventsGoToTheirTargetsUntilTheCloseEvent) {
  struct Posted {
    Value code;
    const char* target;  // "dialog", "part" or nullptr for none
    Value mp1, mp2;
  };
  struct Case {
    const char* name;
    std::vector<Posted> posted;
    std::vector<std::string> handled;  // "who code"
    Value leftOver;                    // first event code still queued after MAIN
  } cases[] = {
      {"close to the dialog",
       {{100, "part", "a", Value()},
        {200, "dialog", 1, 2},
        {EVENT_CLOSE, "dialog", Value(), Value()},
        {300, "part", Value(), Value()}},
       {"part 100", "dialog 200", "dialog 1048632"},
       300},
      {"close to a part ends the loop as well",
       {{EVENT_CLOSE, "part", Value(), Value()}, {EVENT_CLOSE, "dialog", Value(), Value()}},
       {"part 1048632"},
       EVENT_CLOSE},
      {"close code as a floating numeric",
       {{1048632.0, "dialog", Value(), Value()}, {7, "dialog", Value(), Value()}},
       {"dialog 1048632"},
       7},
      {"an event without target is passed over",
       {{100, nullptr, Value(), Value()}, {EVENT_CLOSE, "dialog", Value(), Value()}},
       {"dialog 1048632"},
       EVENT_CLOSE},  // the watchdog
  };
  // The expected lists show EVENT_CLOSE handled as 1048632. Events after the close stay queued,
  // e.g. 300. A close to the part also ends the loop, leaving the dialog's close. 1048632.0
  // compares equal to the close code. An event with a NIL target reaches no handler.
  for (const auto& c : cases) {
    script_ = Script{};
    script_.onShow = [&](const Value& dialog, const Value& part) {
      drainEvents();  // the watchdog goes; these events come instead
      for (const auto& p : c.posted) {
        // A null target name posts with a NIL target; otherwise "part" picks the part and anything
        // else picks the dialog.
        Value target = !p.target ? Value() : std::string(p.target) == "part" ? part : dialog;
        POSTAPPEVENT(p.code, p.mp1, p.mp2, target);
      }
      // A fresh watchdog after the case's events ends MAIN when none of them is a close.
      POSTAPPEVENT(EVENT_CLOSE, "watchdog", Value(), Value());
    };
    runMain();

    std::vector<std::string> handled;
    for (const auto& h : script_.handled) {
      handled.push_back(h.who + " " + std::to_string(h.code.toInt()));
    }
    EXPECT_EQ(handled, c.handled) << c.name;
    EXPECT_EQ(nextEventCode(), c.leftOver) << c.name;
    drainEvents();
  }
  // Only the last case's log is checked, since each case resets the Script.
  EXPECT_EQ(script_.calls, (std::vector<std::string>{"new winapi", "isWindowActive Device Check",
                                                     "new dialog", "create", "show dialog"}));
}

TEST_F(Launcher, EventParametersReachHandleEvent) {
  Array payload{1, 2};
  script_.onShow = [&](const Value& dialog, const Value&) {
    drainEvents();
    POSTAPPEVENT(9, payload, "zwei", dialog);
    POSTAPPEVENT(EVENT_CLOSE, Value(), Value(), dialog);
  };
  runMain();
  ASSERT_EQ(script_.handled.size(), 2u);
  // same() checks identity: the array reaches handleEvent as the very object posted.
  EXPECT_TRUE(script_.handled[0].mp1.array().same(payload));
  EXPECT_EQ(script_.handled[0].mp2, Value("zwei"));
}

TEST_F(Launcher, ShowGoesToTheObjectCreateReturned) {
  script_.createReturnsPart = true;
  // Fails the test if show reaches the dialog itself, since onShow runs only in the dialog's show.
  script_.onShow = [](const Value&, const Value&) { ADD_FAILURE() << "show sent to new's object"; };
  runMain();
  EXPECT_THAT(script_.calls, ::testing::Contains("show part"));
}

using LauncherConcurrency = Launcher;
using LauncherDeathTest = Launcher;

TEST_F(LauncherConcurrency, EventsPostedByAnotherThreadAreDispatched) {
  std::thread poster;
  // Another thread posts three events to the part 10 ms apart and then a close to the dialog, so
  // four are handled in all while MAIN's loop waits for them.
  script_.onShow = [&](const Value& dialog, const Value& part) {
    drainEvents();
    poster = std::thread([dialog, part] {
      for (int i = 1; i <= 3; ++i) {
        std::this_thread::sleep_for(10ms);
        POSTAPPEVENT(i, Value(), Value(), part);
      }
      POSTAPPEVENT(EVENT_CLOSE, Value(), Value(), dialog);
    });
  };
  rigprobe::MAIN(kStandIns);
  // Joined only after MAIN, which returns once it has read the thread's last post, the close.
  poster.join();
  ASSERT_EQ(script_.handled.size(), 4u);
  EXPECT_EQ(script_.handled.back().code, Value(EVENT_CLOSE));
}

TEST_F(LauncherDeathTest, UnguardedFailureInAHandlerEndsTheProgram) {
  // DISPLAY is removed so the failure is reported on the terminal, not in a box.
  testing_desktop::EnvVar noDisplay("DISPLAY", std::nullopt);
  script_.onShow = [](const Value& dialog, const Value&) {
    POSTAPPEVENT(666, Value(), Value(), dialog);
    POSTAPPEVENT(EVENT_CLOSE, Value(), Value(), dialog);
  };
  // runProgram, the program's own entry, must end with exit code 1 and a message matching "Fehler
  // BASE/2" when handleEvent fails on code 666.
  EXPECT_EXIT(runProgram(rigprobe::APPSYS, [] { rigprobe::MAIN(kStandIns); }),
              ::testing::ExitedWithCode(1), "Fehler BASE/2");
}
