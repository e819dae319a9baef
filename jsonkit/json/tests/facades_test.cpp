// ooJsonParser and ooJsonContainer: guarded calls, the question box and the report's way to the
// main form. Questions are answered by a script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <rigprobe/core/app.h>
#include <rigprobe/core/core.h>
#include "core_testing/scripted_answers.h"
#include <rigprobe/jsonkit/facades.h>
#include <rigprobe/jsonkit/json.h>

namespace {

using core::Value;
using testing::HasSubstr;
using testing::StartsWith;

// A main form that records what appInfo receives.
Value mainFormClass() {
  // init sets aInfos to an empty array, so the form each SetUp creates starts with no reports and
  // infos() sees only what the current test caused.
  return core::defineClass("FacadeTestMainForm", [](core::ClassBuilder& c) {
    c.var("aInfos");
    c.method("init", [](core::ObjectView self, core::Args&) {
      self.set("aInfos", core::Array());
      return Value(self);
    });
    c.method("appInfo", [](core::ObjectView self, core::Args& a) {
      // Takes the form's own lock before adding, because reports can arrive from several threads
      // at once, as in ConcurrencyEachThreadReportsItsOwnFailure.
      std::lock_guard lock(self.syncLock());
      self.get("aInfos").array().add(a[1]);
      return Value();
    });
  });
}

// A caller's class whose json_escape_self fails.
Value failingWriter() {
  // The static class is defined on the first call only; later calls, also from the two threads of
  // the last test, just create new instances of it.
  static const Value cls = core::defineClass("FacadeTestFailing", [](core::ClassBuilder& c) {
    c.method("json_escape_self", [](core::ObjectView, core::Args&) -> Value {
      // Every serialize that reaches such an object fails with this description, which the report
      // quotes as "Beschreibung: cannot write me".
      core::raise(core::GenCode::Argument, "cannot write me", "json_escape_self");
    });
  });
  return core::newObject(cls);
}

class JsonFacades : public ::testing::Test {
 protected:
  // Saves the application's main form and installs the recording one, so reports land in form_;
  // queued events are dropped so a test sees only the events it posts.
  void SetUp() override {
    form_ = core::newObject(mainFormClass());
    previousForm_ = core::GETAPPLICATION().get("mainForm");
    core::GETAPPLICATION().set("mainForm", form_);
    drainEvents();
  }
  // Puts the old main form back and drops events posted to form_, so they cannot reach later
  // tests.
  void TearDown() override {
    core::GETAPPLICATION().set("mainForm", previousForm_);
    drainEvents();
  }
  static void drainEvents() {
    Value mp1, mp2, target;
    // Polls with no wait and stops at the first 0, which the loop takes as an empty queue.
    while (core::APPEVENT(mp1, mp2, target, std::chrono::milliseconds(0)).toInt() != 0) {
    }
  }
  std::vector<Value> infos() const {
    // Reads the list without the form's lock: call it only after every reporting thread has
    // joined.
    const core::Array list = form_.get("aInfos").array();
    return std::vector<Value>(list.begin(), list.end());
  }
  // Goes through the facade's guarded serialize, unlike jsonkit::JSON_SERIALIZE, so a failure
  // shows a box and a report instead of reaching the caller.
  static Value serialize(const Value& x) { return jsonkit::OOJSONPARSER().send("serialize", x); }

  Value form_;
  Value previousForm_;
};

TEST_F(JsonFacades, AFailingSerializeAskedNoHandsTheReportTextToAppInfo) {
  // The single scripted No refuses the box, so the report goes to appInfo; the caller's error
  // handler is installed to check it is back in place afterwards.
  core_testing::ScriptedAnswers answers({core::IDNO});
  const Value callersHandler(core::Block([](core::Args&) { return Value(); }));
  core::ErrorBlockScope scope(callersHandler);

  // One failing element makes the whole result an empty string, not a partial "[1,...".
  EXPECT_EQ(serialize(core::Array{1, failingWriter()}), Value(""));

  const std::vector<core::ConfirmRequest> asked = answers.asked();
  ASSERT_EQ(asked.size(), 1u);
  const core::ConfirmRequest& q = asked[0];
  EXPECT_EQ(q.title, "Fehlermeldung JsonParser");
  EXPECT_THAT(q.text, StartsWith("Fehler bei der Serialisierung einer Variable zu Json!\r\n"
                                 "Json-Var:\r\n"));
  EXPECT_THAT(q.text, testing::EndsWith("\r\nVersuchen sie den Vorgang nochmals zu starten.\r\n\r\n"
                                        "M\xf6"
                                        "chten Sie ein Fehlerprotokoll senden?"));
  EXPECT_EQ(q.buttons, 4);
  EXPECT_EQ(q.style, 131088);
  EXPECT_TRUE(q.owner.isNil());

  ASSERT_EQ(infos().size(), 1u);
  const std::string report = infos()[0].string();
  EXPECT_THAT(report, StartsWith("Fehler: Json Serialisierungfehler\r\nTyp: 7\r\nZeitstempel: "));
  EXPECT_THAT(report, HasSubstr("\r\nAbsturz: Ja\r\nFehlerbeschreibung: Json-Var:\r\n"));
  EXPECT_THAT(report, HasSubstr("\r\nFehlerprotokoll: \r\n"));
  EXPECT_THAT(report, HasSubstr("Beschreibung: cannot write me\r\n"));
  EXPECT_THAT(report, HasSubstr("CallStack: \r\nooJsonParser:serialize("));
  // The facade's own handler is gone after the failure; the caller's one is current again.
  EXPECT_EQ(core::ERRORBLOCK(), callersHandler);
}

TEST_F(JsonFacades, AnsweringYesPostsTheReportInsteadOfAppInfo) {
  // Yes sends the report as an application event to the main form instead of calling appInfo.
  core_testing::ScriptedAnswers answers({core::IDYES});
  EXPECT_EQ(serialize(failingWriter()), Value(""));
  EXPECT_TRUE(infos().empty());
  Value mp1, mp2, target;
  // Waits up to a second for that event; mp1 carries the report object, target the form it was
  // posted to.
  const Value event = core::APPEVENT(mp1, mp2, target, std::chrono::milliseconds(1000));
  EXPECT_EQ(event, Value(jsonkit::kJsonReportEvent));
  EXPECT_EQ(target, form_);
  EXPECT_TRUE(mp2.isNil());
  ASSERT_TRUE(mp1.isObject());
  EXPECT_EQ(mp1.get("typ"), Value("7"));
  EXPECT_EQ(mp1.get("title"), Value("Json Serialisierungfehler"));
}

TEST_F(JsonFacades, NeutralCasesAskNothing) {
  // No scripted answers: a box asked here would show up in asked() and fail the last check.
  core_testing::ScriptedAnswers answers({});
  Value lError;
  EXPECT_EQ(serialize(Value()), Value(""));
  EXPECT_TRUE(jsonkit::OOJSONPARSER().send("unserialize", "", core::ref(lError)).isNil());
  EXPECT_EQ(lError, Value(false));
  EXPECT_EQ(jsonkit::OOJSONPARSER().send("prettyOut", Value()), Value(""));
  EXPECT_EQ(jsonkit::OOJSONPARSER().send("condenseOut", ""), Value(""));
  EXPECT_TRUE(answers.asked().empty());
}

TEST_F(JsonFacades, WorkingCallsPassResultsAndFlagsThrough) {
  core_testing::ScriptedAnswers answers({});
  core::Array cyclic{1};
  // The array now holds itself: serialize writes the repeat as null and sets the recursion flag.
  cyclic.add(Value(cyclic));
  Value lRecursion;
  EXPECT_EQ(jsonkit::OOJSONPARSER().send("serialize", cyclic, core::ref(lRecursion)),
            Value("[1,null]"));
  EXPECT_EQ(lRecursion, Value(true));
  // Shrinking to zero cuts the self-reference, which the counted references would otherwise keep
  // alive.
  core::ASIZE(core::Value(cyclic), 0);
  Value lError;
  // "[1,}" is malformed: lError turns true and the element read before the fault is kept, as "[1]"
  // shows.
  const Value v = jsonkit::OOJSONPARSER().send("unserialize", "[1,}", core::ref(lError));
  EXPECT_EQ(lError, Value(true));  // the reader's own failure: no box
  EXPECT_EQ(jsonkit::JSON_SERIALIZE(v), Value("[1]"));
  // prettyOut starts with a line break and indents by three spaces, all lines ending in CRLF.
  EXPECT_EQ(jsonkit::OOJSONPARSER().send("prettyOut", "[1]"), Value("\r\n[\r\n   1\r\n]"));
  EXPECT_TRUE(answers.asked().empty());
}

TEST_F(JsonFacades, UnserializeOfNoTextIsReported) {
  core_testing::ScriptedAnswers answers({core::IDNO});
  // A number is no JSON text: one box, and the report quotes the value after "Json-String:".
  EXPECT_TRUE(jsonkit::OOJSONPARSER().send("unserialize", 42).isNil());
  ASSERT_EQ(answers.asked().size(), 1u);
  EXPECT_THAT(answers.asked()[0].text,
              StartsWith("Fehler bei der Deserialisierung eines Json-String zu Objekt!\r\n"));
  ASSERT_EQ(infos().size(), 1u);
  EXPECT_THAT(infos()[0].string(), HasSubstr("Fehlerbeschreibung: Json-String:\r\n42\r\n"));
}

TEST_F(JsonFacades, ContainerSetAndGetAreGuarded) {
  // One No for each of the two failures further down.
  core_testing::ScriptedAnswers answers({core::IDNO, core::IDNO});
  const Value c = core::newObject(jsonkit::OOJSONCONTAINER());
  // ooJsonContainer's set_prop returns the container itself, while JSON_Container's returns nil.
  EXPECT_EQ(c.send("set_prop", "a", 1), c);
  EXPECT_EQ(c.send("get_prop", "A"), Value(1));
  c.set("b", 2);
  EXPECT_EQ(jsonkit::JSON_SERIALIZE(c), Value(R"({"a":1,"b":2})"));
  EXPECT_TRUE(answers.asked().empty());

  // A subclass whose hashes name a property that is not there makes both operations fail.
  const Value broken = core::defineClass("FacadeTestBroken", [](core::ClassBuilder& b) {
    b.superclass(jsonkit::OOJSONCONTAINER());
    b.method("breakHashes", [](core::ObjectView self, core::Args&) {
      // Eight bytes are two stray four-byte hashes with no pairs behind them.
      return self.set("m_json_hash", std::string(8, 'x'));
    });
  });
  const Value d = core::newObject(broken);
  d.send("breakHashes");
  // Two stray hashes: the pair set for "k" stands first, its hash third, so finding "k" names
  // a pair that is not there.
  EXPECT_EQ(d.send("set_prop", "k", 5), d);
  EXPECT_TRUE(answers.asked().empty());
  // The failed read shows a box, sends a report and yields nil.
  EXPECT_TRUE(d.send("get_prop", "k").isNil());
  // A failed set still returns the container, so chained calls go on after the box.
  EXPECT_EQ(d.send("set_prop", "k", 6), d);
  const std::vector<core::ConfirmRequest> asked = answers.asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].title, "Fehlermeldung JsonContainer");
  EXPECT_EQ(asked[0].text,
            "Fehler beim auslesen einer Eingeschaft!\r\nVersuchen sie den Vorgang nochmal zu "
            "starten.\r\n\r\nM\xf6"
            "chten Sie ein Fehlerprotokoll senden?");
  EXPECT_THAT(asked[1].text, StartsWith("Fehler beim setzen einer Eingeschaft!\r\nKey: k\r\n"
                                        "Value: 6\r\n"));
  ASSERT_EQ(infos().size(), 2u);
  EXPECT_THAT(infos()[0].string(),
              StartsWith("Fehler: JsonContainer Fehler beim auslesen einer Eigeschaft\r\n"));
  EXPECT_THAT(infos()[1].string(), HasSubstr("CallStack: \r\nooJsonContainer:set_prop("));
}

// While the box waits for the user and the main form takes the report, the failed container is
// free for other threads: its lock is not held while another object's is taken.
TEST_F(JsonFacades, ConcurrencyAContainersFailureIsReportedWithoutItsLock) {
  const Value broken = core::defineClass("FacadeTestBrokenLock", [](core::ClassBuilder& b) {
    b.superclass(jsonkit::OOJSONCONTAINER());
    b.method("breakHashes", [](core::ObjectView self, core::Args&) {
      return self.set("m_json_hash", std::string(8, 'x'));
    });
  });
  const Value d = core::newObject(broken);
  d.send("breakHashes");
  // Stores k, so the later get and set both meet the broken lookup.
  d.send("set_prop", "k", 5);
  std::vector<bool> freeWhileAsked;
  // The answerer runs while the box would be shown; it probes d's lock from a thread of its own,
  // so a lock held by this thread counts as taken.
  const core::ConfirmAnswerer previous = core::setConfirmAnswerer([&](const core::ConfirmRequest&) {
    bool isFree = false;
    std::thread([&] {
      core::SyncLock& lock = d.object().syncLock();
      isFree = lock.try_lock();
      if (isFree) lock.unlock();
    }).join();
    freeWhileAsked.push_back(isFree);
    return core::IDNO;
  });
  d.send("get_prop", "k");
  d.send("set_prop", "k", 6);
  // Restores the previous answerer so later tests get their scripted answers again.
  core::setConfirmAnswerer(previous);
  // Both boxes, for the read and for the set, found the container's lock free.
  EXPECT_EQ(freeWhileAsked, (std::vector<bool>{true, true}));
  EXPECT_EQ(infos().size(), 2u);
}

TEST_F(JsonFacades, ConcurrencyEachThreadReportsItsOwnFailure) {
  // Two threads fail twice each: four answers and four reports.
  core_testing::ScriptedAnswers answers({core::IDNO, core::IDNO, core::IDNO, core::IDNO});
  std::atomic<int> empty{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2; ++i) {
        if (serialize(failingWriter()) == Value("")) ++empty;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(empty.load(), 4);
  EXPECT_EQ(answers.asked().size(), 4u);
  ASSERT_EQ(infos().size(), 4u);
  // Each report carries the call stack of its own serialize, not another thread's.
  for (const Value& report : infos()) {
    EXPECT_THAT(report.string(), HasSubstr("CallStack: \r\nooJsonParser:serialize("));
  }
}

}  // namespace
