#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <rigprobe/core/core.h>

using namespace core;

TEST(Error, NoHandlerThrowsWithTheErrorObject) {
  try {
    ADEL(Value(Array{1}), 5);
    FAIL() << "expected a failure";
  } catch (const ErrorException& e) {
    Object err = e.error().object();
    EXPECT_TRUE(err.isDerivedFrom("Error"));
    EXPECT_EQ(err.get("operation").str(), "ADEL");
    EXPECT_EQ(err.get("genCode").intUnchecked(), static_cast<int>(GenCode::Bound));
    EXPECT_TRUE(err.get("args").isArray());
  }
}

TEST(Error, BreakingHandlerRecoversWithTheErrorObject) {
  Value before = Block([](Args&) { return Value(); });
  ERRORBLOCK(before);
  Value recovered =
      guardedCall([]() -> Value { return Value(1) + Value("x"); }, [](Value& err) { return err; });
  EXPECT_TRUE(recovered.isObject());
  EXPECT_TRUE(recovered.send("isDerivedFrom", "Error").isTrue());
  EXPECT_EQ(ERRORBLOCK().identity(), before.identity());  // restored after recovery
  Value fine = guardedCall([] { return Value(3); }, [](Value&) { return Value(); });
  EXPECT_EQ(fine.intUnchecked(), 3);
  EXPECT_EQ(ERRORBLOCK().identity(), before.identity());  // restored after success
  ERRORBLOCK(Value());
}

TEST(Error, RaisingAnyValueRaisesThatValue) {
  // Values that are no error object, an instance of another class among them.
  const Value values[] = {Value(42), Value("text"), Value(), Value(Array{1}),
                          newObject(DATAOBJECT())};
  for (const Value& x : values) {
    try {
      raiseObject(x);
      ADD_FAILURE() << "nothing was raised";
    } catch (const ErrorException& e) {
      EXPECT_EQ(e.error().identity(), x.identity());
      EXPECT_TRUE(exactEquals(e.error(), x));
      EXPECT_NE(std::string(e.what()), "");
    }
  }
  // An instance of a subclass of the error class is an error object: described as one.
  const Value subclass =
      defineClass("ErrorTestOwnError", [](ClassBuilder& c) { c.superclass(ERRORCLASS()); });
  const Value own = newObject(subclass);
  own.set("description", "own failure");
  try {
    raiseObject(own);
  } catch (const ErrorException& e) {
    EXPECT_STREQ(e.what(), "own failure");
  }
  // A handler that breaks recovers with the value itself too.
  const Value recovered =
      guardedCall([]() -> Value { raiseObject(Value(7)); }, [](Value& x) { return x; });
  EXPECT_TRUE(exactEquals(recovered, Value(7)));
}

TEST(Error, SilentHandlerRecoversWithNil) {
  ErrorBlockScope scope{Value(silentBreakingHandler())};
  Value r =
      guarded([]() -> Value { return Value(Array()).array().at(1); }, [](Value& x) { return x; });
  EXPECT_TRUE(r.isNil());
}

TEST(Error, BreakUnwindsThroughSyncMethodsAndReleasesTheLock) {
  Value cls = defineClass("ErrorTestLocked", [](ClassBuilder& c) {
    c.method(
        "fail", [](ObjectView, Args&) -> Value { BREAK("out"); }, Sync);
    c.method(
        "ok", [](ObjectView, Args&) { return Value(true); }, Sync);
  });
  Value o = cls.send("new");
  Value r = guarded([&] { return o.send("fail"); }, [](Value& x) { return x; });
  EXPECT_EQ(r.str(), "out");
  bool otherThreadGotIn = false;
  std::thread([&] { otherThreadGotIn = o.send("ok").isTrue(); }).join();
  EXPECT_TRUE(otherThreadGotIn);
}

TEST(Error, HandlerThatReturnsLetsTheFailureContinue) {
  int seen = 0;
  ErrorBlockScope scope(Value(Block([&](Args&) {
    ++seen;
    return Value();
  })));
  EXPECT_THROW(Value(1) / Value(0), ErrorException);
  EXPECT_EQ(seen, 1);
}

TEST(Error, HandlersBelongToTheirThread) {
  ErrorBlockScope scope{Value(breakingHandler())};
  bool otherHasHandler = true;
  std::thread([&] { otherHasHandler = !ERRORBLOCK().isNil(); }).join();
  EXPECT_FALSE(otherHasHandler);
}

// A handler may run guarded operations of its own: a failure inside them recovers in their
// region, and the handler can then still break out of the region it serves.
TEST(Error, GuardedRegionInsideAHandlerRecovers) {
  Value inner;
  const Value handler = Block([&](Args& a) -> Value {
    inner = guardedCall([]() -> Value { return Value(1) / Value(0); },
                        [](Value& err) { return err.get("operation"); });
    BREAK(a.get(1));
  });
  ErrorBlockScope scope{handler};
  const Value outer = guarded([]() -> Value { return Value(1) + Value("x"); },
                              [](Value& err) { return err.get("operation"); });
  EXPECT_EQ(inner, Value("/"));
  EXPECT_EQ(outer, Value("+"));
  EXPECT_EQ(ERRORBLOCK().identity(), handler.identity());
}

// The same with the handler nested twice: each handler level recovers its own region.
TEST(Error, HandlersNestTheirGuardedRegions) {
  std::vector<std::string> seen;
  std::function<Value(int)> level = [&](int depth) -> Value {
    const Value handler = Block([&, depth](Args& a) -> Value {
      if (depth < 3) seen.push_back(level(depth + 1).string());
      BREAK(a.get(1).get("operation"));
    });
    ErrorBlockScope scope{handler};
    return guarded([]() -> Value { return ADEL(Value(Array{}), 1); },
                   [&](Value& op) { return Value(op.string() + std::to_string(depth)); });
  };
  EXPECT_EQ(level(1), Value("ADEL1"));
  EXPECT_EQ(seen, (std::vector<std::string>{"ADEL3", "ADEL2"}));
}

// A handler that fails itself, outside any region of its own, is not run again for that
// failure: the failure continues as an exception instead of recursing.
TEST(Error, FailureOfTheHandlerItselfIsNotHandledAgain) {
  int runs = 0;
  const Value handler = Block([&](Args&) -> Value {
    ++runs;
    // The handler calls something that guards itself and restores this handler ...
    guardedCall([] { return Value(1) / Value(0); }, [](Value&) { return Value(); });
    return Value(1) + Value("x");  // ... and then fails on its own.
  });
  ErrorBlockScope scope{handler};
  try {
    guarded([]() -> Value { return Value(1) - Value("y"); }, [](Value&) { return Value(); });
    FAIL() << "expected an exception";
  } catch (const ErrorException& e) {
    EXPECT_EQ(e.error().get("operation"), Value("+"));
  }
  EXPECT_EQ(runs, 1);
}

// ERRORBLOCK installs a block or, with NIL, no handler; anything else is a mistake that
// would silently remove error handling, so it raises and leaves the handler in force.
TEST(Error, ErrorBlockRefusesWhatIsNoBlock) {
  const Value handler = Block([](Args&) { return Value(); });
  ErrorBlockScope scope{handler};
  for (const Value& wrong : {Value("{|e| BREAK(e)}"), Value(1), Value(true), Value(Array{})}) {
    EXPECT_THROW(ERRORBLOCK(wrong), ErrorException) << VAR2CHAR(wrong).str();
    EXPECT_EQ(ERRORBLOCK().identity(), handler.identity());
  }
  EXPECT_EQ(ERRORBLOCK(Value()).identity(), handler.identity());
  EXPECT_TRUE(ERRORBLOCK().isNil());
  ERRORBLOCK(handler);
}

TEST(Activation, NamesAndLinesOfTheStack) {
  Value cls = defineClass("ActivationTest", [](ClassBuilder& c) {
    c.method("where", [](ObjectView, Args&) {
      return Value(Array{PROCNAME(0), PROCNAME(1), static_cast<std::int64_t>(PROCLINE(1))});
    });
  });
  Activation outer("OUTER");
  Value o = cls.send("new");
  std::uint32_t line = __LINE__ + 1;
  Value where = o.send("where");
  EXPECT_EQ(where.array().at(1).str(), "ActivationTest:where");
  EXPECT_EQ(where.array().at(2).str(), "OUTER");
  EXPECT_EQ(where.array().at(3).intUnchecked(), line);
  EXPECT_EQ(PROCNAME(activationDepth()), "");
}

TEST(Args, CountMissingAndByReference) {
  Block b([](Args& a) {
    a[3] = "default";  // a parameter not passed can still be assigned
    a[1] = a[1] + Value(1);
    return Value(Array{a.count(), a.get(2), a[3]});
  });
  Value x = 1;
  Value r = b(ref(x));
  EXPECT_EQ(x.intUnchecked(), 2);
  EXPECT_EQ(VAR2CHAR(r).str(), "{1, NIL, \"default\"}");
  Value y = 1;
  b(y);
  EXPECT_EQ(y.intUnchecked(), 1);  // passed by value: untouched
}
