#include <gtest/gtest.h>

#include <thread>

#include "core/core.h"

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

TEST(Error, SilentHandlerRecoversWithNil) {
  ErrorBlockScope scope{Value(silentBreakingHandler())};
  Value r =
      guarded([]() -> Value { return Value(Array()).array().at(1); }, [](Value& x) { return x; });
  EXPECT_TRUE(r.isNil());
}

TEST(Error, BreakUnwindsThroughSyncMethodsAndReleasesTheLock) {
  Value cls = defineClass("ErrorTestLocked", [](ClassBuilder& c) {
    c.method(
        "fail", [](Object&, Args&) -> Value { BREAK("out"); }, Sync);
    c.method(
        "ok", [](Object&, Args&) { return Value(true); }, Sync);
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

TEST(Activation, NamesAndLinesOfTheStack) {
  Value cls = defineClass("ActivationTest", [](ClassBuilder& c) {
    c.method("where", [](Object&, Args&) {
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
