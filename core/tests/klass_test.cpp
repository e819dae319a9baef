#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include <rigprobe/core/core.h>
#include "core_internal/native_state.h"
#include "core_internal/slot_handle.h"

using namespace core;

namespace {

// The classes' keys to their members, taken while they are defined.
std::optional<MemberAccess> baseKey, subKey;

// A base class with one member of each visibility, and a subclass that reaches them.
Value BASE() {
  return defineClass("KlassTestBase", [](ClassBuilder& c) {
    baseKey = c.memberAccess();
    c.var("hidden", Vis::Hidden);
    c.var("prot", Vis::Protected);
    c.var("open", Vis::Exported);
    c.var("ro", Vis::ReadOnly);
    c.var("initArgs");
    c.method("init", [](ObjectView self, Args& a) {
      self.set("initArgs", Array{a.count(), a.get(1), a.get(2)});
      self.set("ro", "set by init");
      self.set("hidden", "h");
      return Value(self);
    });
    c.method("readHidden", [](ObjectView self, Args&) { return self.get("hidden"); });
    c.method("twice", [](ObjectView, Args& a) { return a[1] * Value(2); });
    c.method("setOut", [](ObjectView, Args& a) {
      a[1] = "assigned";
      return Value();
    });
    c.property("double", [](ObjectView self, Args& a) -> Value {
      if (a.count() == 0) return self.get("open") * Value(2);
      self.set("open", a[1] / Value(2));
      return a[1];
    });
    c.property(
        "doubleRo", [](ObjectView self, Args&) { return self.get("open") * Value(2); }, false);
    c.property("viaBlock", Block([](Args& a) -> Value {
                 if (a.count() > 1) a[1].set("open", a[2]);
                 return a[1].get("open");
               }));
    c.classMethod("describe", [](ObjectView self, Args&) { return Value(self.className()); });
  });
}

Value SUB() {
  return defineClass("KlassTestSub", [](ClassBuilder& c) {
    c.superclass(BASE());
    subKey = c.memberAccess();
    c.var("own");
    c.method("init", [](ObjectView self, Args& a) {
      self.super("KlassTestBase").send("init", a.get(1));
      self.set("prot", "sub reaches protected");
      self.set("ro", "sub assigns read-only");
      return Value(self);
    });
    c.method("readProt", [](ObjectView self, Args&) { return self.get("prot"); });
    c.method("readBaseHidden", [](ObjectView self, Args&) { return self.get("hidden"); });
  });
}

}  // namespace

TEST(Klass, NewPassesArgumentsToInit) {
  Value o = BASE().send("new", 1, "two");
  EXPECT_EQ(VAR2CHAR(o.get("initArgs")).str(), "{2, 1, \"two\"}");
  Value none = BASE().send("new");
  EXPECT_EQ(VAR2CHAR(none.get("initArgs")).str(), "{0, NIL, NIL}");
  Value again = o.send("New", 5);  // new on an instance makes a separate instance
  EXPECT_NE(again.identity(), o.identity());
  EXPECT_EQ(VAR2CHAR(again.get("initArgs")).str(), "{1, 5, NIL}");
}

TEST(Klass, NamesMatchWithoutCase) {
  Value o = BASE().send("NEW");
  EXPECT_EQ(o.send("TWICE", 4).intUnchecked(), 8);
  o.set("OPEN", 3);
  EXPECT_EQ(o.get("open").intUnchecked(), 3);
  EXPECT_EQ(CLASSOBJECT("klasstestbase").identity(), BASE().identity());
  EXPECT_TRUE(CLASSOBJECT("NoSuchClass").isNil());
}

TEST(Klass, VisibilityFromOutside) {
  Value o = SUB().send("new");
  struct Case {
    const char* name;
    std::function<void()> op;
    bool fails;
  } cases[] = {
      {"read hidden", [&] { o.get("hidden"); }, true},
      {"read protected", [&] { o.get("prot"); }, true},
      {"assign protected", [&] { o.set("prot", 1); }, true},
      {"read exported", [&] { o.get("open"); }, false},
      {"read read-only", [&] { o.get("ro"); }, false},
      {"assign read-only", [&] { o.set("ro", 1); }, true},
      {"unknown member", [&] { o.get("nothere"); }, true},
      {"unknown message", [&] { o.send("nothere"); }, true},
      {"send to a number", [&] { Value(1).send("x"); }, true},
      {"assign read-only property", [&] { o.set("doubleRo", 4); }, true},
  };
  for (const auto& c : cases) {
    if (c.fails) {
      EXPECT_THROW(c.op(), ErrorException) << c.name;
    } else {
      EXPECT_NO_THROW(c.op()) << c.name;
    }
  }
  EXPECT_EQ(o.get("ro").str(), "sub assigns read-only");
  EXPECT_EQ(o.send("readProt").str(), "sub reaches protected");
  EXPECT_EQ(o.send("readHidden").str(), "h");              // the declaring class's method
  EXPECT_THROW(o.send("readBaseHidden"), ErrorException);  // a subclass's method
}

// C++ code of a class outside its methods reaches the members as the class's methods do, and
// no further.
TEST(Klass, MemberAccessJudgesAsTheClassMethods) {
  Value o = SUB().send("new");
  const Object obj = o.object();
  struct Case {
    const char* name;
    std::function<void()> op;
    bool fails;
  } cases[] = {
      {"base reads its hidden", [&] { EXPECT_EQ(baseKey->get(obj, "hidden").str(), "h"); }, false},
      {"base ivar hidden", [&] { baseKey->ivar(obj, "hidden") = "h2"; }, false},
      {"base assigns protected", [&] { baseKey->set(obj, "prot", "by base"); }, false},
      {"sub reads base's hidden", [&] { subKey->get(obj, "hidden"); }, true},
      {"sub ivar base's hidden", [&] { subKey->ivar(obj, "hidden"); }, true},
      {"sub assigns read-only", [&] { subKey->set(obj, "ro", "by sub"); }, false},
      {"base assigns a method", [&] { baseKey->ivar(obj, "twice"); }, true},
      {"unknown member", [&] { subKey->get(obj, "nothere"); }, true},
      {"property through the key", [&] { subKey->set(obj, "double", 8); }, false},
  };
  for (const auto& c : cases) {
    if (c.fails) {
      EXPECT_THROW(c.op(), ErrorException) << c.name;
    } else {
      EXPECT_NO_THROW(c.op()) << c.name;
    }
  }
  EXPECT_EQ(o.send("readHidden").str(), "h2");
  EXPECT_EQ(o.send("readProt").str(), "by base");
  EXPECT_EQ(o.get("ro").str(), "by sub");
  EXPECT_EQ(o.get("open"), Value(4));
  // The key is no activation: code outside still sees the members as outside code.
  EXPECT_THROW(o.get("prot"), ErrorException);
  // An unrelated class's key reaches no protected member.
  std::optional<MemberAccess> otherKey;
  defineClass("KlassTestOther", [&](ClassBuilder& c) { otherKey = c.memberAccess(); });
  EXPECT_THROW(otherKey->get(obj, "prot"), ErrorException);
}

TEST(Klass, PropertiesAndByReference) {
  Value o = BASE().send("new");
  o.set("open", 5);
  EXPECT_EQ(o.get("double").intUnchecked(), 10);
  EXPECT_EQ(o.set("double", 8).intUnchecked(), 8);
  EXPECT_EQ(o.get("open").intUnchecked(), 4);
  o.set("viaBlock", 7);
  EXPECT_EQ(o.get("viaBlock").intUnchecked(), 7);
  Value out = "before";
  o.send("setOut", ref(out));
  EXPECT_EQ(out.str(), "assigned");
}

// A send, a member read and a member assignment keep their receiver alive for the call, made on
// the value or on a view of it: here the receiver is reached only through its owner's slot, and the
// method it runs empties that slot. The receiver's own slot holds a block whose capture tells
// whether the receiver still lives.
TEST(Klass, ReceiverReachedThroughASlotLivesThroughTheCall) {
  static std::weak_ptr<int> alive;
  Value cls = defineClass("KlassTestDropsItself", [](ClassBuilder& c) {
    c.var("x");
    c.var("owner");
    c.var("life");
    // Empties the owner's slot that held this object, then reports whether it still lives.
    auto dropAndCheck = [](ObjectView self, Args&) {
      self.get("owner").set("x", Value());
      return Value(!alive.expired() && self.get("life").isBlock());
    };
    c.method("drop", dropAndCheck);
    c.property("dropOnAccess", dropAndCheck);
    // The same, one send deeper: the inner send of the receiver returns before the outer one.
    c.method("dropInside", [](ObjectView self, Args&) {
      return Value(self.send("drop").isTrue() && !alive.expired() && self.get("life").isBlock());
    });
  });
  struct Case {
    const char* how;
    Value (*call)(const Value& slot);
  };
  const Case cases[] = {
      {"send", [](const Value& slot) { return slot.send("drop"); }},
      {"get", [](const Value& slot) { return slot.get("dropOnAccess"); }},
      {"set", [](const Value& slot) { return slot.set("dropOnAccess", 1); }},
      {"nested send", [](const Value& slot) { return slot.send("dropInside"); }},
      {"view send", [](const Value& slot) { return ObjectView(slot).send("drop"); }},
      {"view get", [](const Value& slot) { return ObjectView(slot).get("dropOnAccess"); }},
      {"view set", [](const Value& slot) { return ObjectView(slot).set("dropOnAccess", 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto token = std::make_shared<int>(0);
    alive = token;
    Value owner = cls.send("new");
    {
      Value receiver = cls.send("new");
      receiver.set("owner", owner);
      receiver.set("life", Block([token](Args&) { return Value(); }));
      owner.set("x", receiver);
    }
    token.reset();  // now only the receiver, through its block, keeps the token
    EXPECT_TRUE(c.call(owner.object().ivar("x")).isTrue());
    EXPECT_TRUE(owner.get("x").isNil());
    EXPECT_TRUE(alive.expired());  // and the receiver is gone once the call is over
  }
}

TEST(Klass, ClassMethodsAndDerivation) {
  Value o = SUB().send("new");
  EXPECT_EQ(SUB().send("describe").str(), "KlassTestSub");
  EXPECT_EQ(o.send("describe").str(), "KlassTestSub");  // callable on instances too
  EXPECT_TRUE(o.send("isDerivedFrom", "KlassTestBase").isTrue());
  EXPECT_TRUE(o.send("isDerivedFrom", "klasstestsub").isTrue());
  EXPECT_FALSE(o.send("isDerivedFrom", "Error").isTrue());
  EXPECT_TRUE(ISMETHOD(o, "twice"));
  EXPECT_FALSE(ISMETHOD(o, "open"));
  EXPECT_FALSE(ISMETHOD(Value(1), "twice"));
}

namespace {

// Two superclasses that both answer "who" and keep a member "tag", and subclasses that declare
// their own "who" and "tag" before or after naming them.
Value whoClass(const char* name) {
  return defineClass(name, [name](ClassBuilder& c) {
    c.var("tag");
    c.var(std::string(name) + "Only");
    c.method("who", [name](ObjectView, Args&) { return Value(name); });
    c.method("init", [name](ObjectView self, Args&) {
      self.set("tag", name);
      self.set(std::string(name) + "Only", name);
      return Value(self);
    });
  });
}

}  // namespace

TEST(Klass, OwnMembersWinInEitherDeclarationOrder) {
  struct Case {
    const char* name;
    bool ownFirst;
  };
  for (const Case& c : {Case{"KlassOwnAfterSuper", false}, Case{"KlassOwnBeforeSuper", true}}) {
    SCOPED_TRACE(c.name);
    Value cls = defineClass(c.name, [&](ClassBuilder& b) {
      auto own = [&] {
        b.var("tag");
        b.method("who", [](ObjectView, Args&) { return Value("own"); });
      };
      if (c.ownFirst) own();
      b.superclass(whoClass("KlassWhoFirst"));
      b.superclass(whoClass("KlassWhoSecond"));
      if (!c.ownFirst) own();
      b.method("init", [](ObjectView self, Args&) {
        self.super("KlassWhoFirst").send("init");
        self.super("KlassWhoSecond").send("init");
        self.set("tag", "own tag");
        return Value(self);
      });
    });
    Value o = cls.send("new");
    EXPECT_EQ(o.send("who").str(), "own");
    EXPECT_EQ(o.get("tag").str(), "own tag");
    // Every superclass's members keep slots of their own beside the subclass's.
    EXPECT_EQ(o.get("KlassWhoFirstOnly").str(), "KlassWhoFirst");
    EXPECT_EQ(o.get("KlassWhoSecondOnly").str(), "KlassWhoSecond");
    // A further subclass inherits the names as they resolve in its superclass.
    Value grandchild = defineClass(std::string(c.name) + "Child",
                                   [&](ClassBuilder& b) { b.superclass(cls); });
    EXPECT_EQ(grandchild.send("new").send("who").str(), "own");
  }
  // Without an own member, the first superclass named answers.
  Value both = defineClass("KlassTwoSupers", [](ClassBuilder& b) {
    b.superclass(whoClass("KlassWhoFirst"));
    b.superclass(whoClass("KlassWhoSecond"));
  });
  EXPECT_EQ(both.send("new").send("who").str(), "KlassWhoFirst");
  Value reversed = defineClass("KlassTwoSupersReversed", [](ClassBuilder& b) {
    b.superclass(whoClass("KlassWhoSecond"));
    b.superclass(whoClass("KlassWhoFirst"));
  });
  EXPECT_EQ(reversed.send("new").send("who").str(), "KlassWhoSecond");
}

// A superclass's methods reach the names it declares even where a subclass declared them again,
// protected or read-only: the override answers. A name only the subclass has stays out of reach.
TEST(Klass, SuperclassCodeReachesItsProtectedNamesOverridden) {
  Value base = defineClass("KlassGuarded", [](ClassBuilder& b) {
    b.var("cState", Vis::Protected);
    b.var("cShown", Vis::ReadOnly);
    b.method("label", [](ObjectView, Args&) { return Value("base"); }, Plain, Vis::Protected);
    b.method("fill", [](ObjectView self, Args&) {
      self.set("cState", "filled");
      self.set("cShown", "shown");
      return Value(self.get("cState").str() + "/" + self.send("label").str());
    });
    b.method("peek", [](ObjectView self, Args&) { return self.get("cOnlySub"); });
  });
  Value sub = defineClass("KlassGuardedSub", [&](ClassBuilder& b) {
    b.superclass(base);
    b.var("cState", Vis::Protected);
    b.var("cShown", Vis::ReadOnly);
    b.var("cOnlySub", Vis::Protected);
    b.method("label", [](ObjectView, Args&) { return Value("sub"); }, Plain, Vis::Protected);
  });
  Value o = sub.send("new");
  EXPECT_EQ(o.send("fill").str(), "filled/sub");
  EXPECT_EQ(o.get("cShown").str(), "shown");
  EXPECT_THROW(o.send("peek"), ErrorException);
  EXPECT_THROW(o.get("cState"), ErrorException);  // still protected from outside
}

// A handle declared with the class serves the member from its slot, in the class and in
// subclasses that keep the name a member variable; where a subclass serves the name as a property,
// reads and assignments through the handle reach the property.
TEST(Klass, SlotHandleFollowsTheNameInSubclasses) {
  static SlotHandle items;
  Value base = defineClass("KlassHandled", [](ClassBuilder& b) {
    items = SlotHandle::declare(b, "aItems", Vis::Protected);
    b.method("put", [](ObjectView self, Args& a) {
      items.assign(self, a[1]);
      return Value(self);
    });
    b.method("take", [](ObjectView self, Args&) {
      Value keep;
      return items.read(self, keep);
    });
  });
  auto logged = std::make_shared<std::vector<std::string>>();
  Value asProperty = defineClass("KlassHandledProperty", [&](ClassBuilder& b) {
    b.superclass(base);
    b.property("aItems", [logged](ObjectView, Args& a) {
      if (a.count() == 0) {
        logged->push_back("read");
        return Value("via property");
      }
      logged->push_back("assign " + std::string(a[1].str()));
      return a[1];
    }, true, Vis::Protected);
  });
  Value redeclared = defineClass("KlassHandledRedeclared", [&](ClassBuilder& b) {
    b.var("aOther");
    b.superclass(base);
    b.var("aItems", Vis::Protected);
  });
  struct Case {
    Value cls;
    const char* taken;
  };
  for (const Case& c : {Case{base, "kept"}, Case{redeclared, "kept"},
                        Case{asProperty, "via property"}}) {
    SCOPED_TRACE(std::string(c.cls.send("className").str()));
    Value o = c.cls.send("new");
    o.send("put", "kept");
    EXPECT_EQ(o.send("take").str(), c.taken);
  }
  EXPECT_EQ(*logged, (std::vector<std::string>{"assign kept", "read"}));
}

TEST(Klass, FallbackForUndeclaredMembers) {
  Value d = DATAOBJECT().send("new");
  d.set("status", "Init");
  d.set("STATUS", "Read");
  EXPECT_EQ(d.get("Status").str(), "Read");
  EXPECT_TRUE(d.get("never").isNil());
  EXPECT_THROW(BASE().send("new").get("never"), ErrorException);
}

// A DataObject's own bookkeeping is no member: every name can be assigned and read back,
// also the names of the fallback methods and of the messages every object answers.
TEST(Klass, DataObjectAcceptsEveryMemberName) {
  Value d = DATAOBJECT().send("new");
  const char* names[] = {"_pairs", "getNoIVar", "SETNOIVAR", "className", "new", "init", "x"};
  int n = 0;
  for (const char* name : names) d.set(name, ++n);
  n = 0;
  for (const char* name : names) EXPECT_EQ(d.get(name), Value(++n)) << name;
  EXPECT_EQ(d.send("className"), Value("DataObject"));  // a message still reaches the class
  EXPECT_TRUE(d.get("other").isNil());
  // Instances keep their members apart.
  Value e = d.send("new");
  EXPECT_TRUE(e.get("_pairs").isNil());
  e.set("_PAIRS", "own");
  EXPECT_EQ(d.get("_pairs"), Value(1));
}

TEST(Klass, SubclassOfDataObjectKeepsTheOpenMembers) {
  Value cls = defineClass("KlassTestRecord", [](ClassBuilder& c) {
    c.superclass(DATAOBJECT());
    c.var("declared");
  });
  Value r = cls.send("new");
  r.set("declared", 1);
  r.set("free", 2);
  EXPECT_EQ(r.get("declared"), Value(1));
  EXPECT_EQ(r.get("free"), Value(2));
}

// A definer that raises leaves nothing behind: the class under construction is freed and
// not registered, and the next call of the class function defines it afresh.
TEST(Klass, FailingDefinerLeavesNoClass) {
  auto token = std::make_shared<int>(0);
  bool fail = true;
  auto classFunction = [&] {
    return defineClass("KlassTestFailingDefiner", [&](ClassBuilder& c) {
      c.method("held", [token](ObjectView, Args&) { return Value(*token); });
      if (fail) c.superclass(Value("no class object"));
    });
  };
  EXPECT_THROW(classFunction(), ErrorException);
  EXPECT_EQ(token.use_count(), 1);  // the method held by the abandoned class is gone
  EXPECT_TRUE(CLASSOBJECT("KlassTestFailingDefiner").isNil());
  fail = false;
  EXPECT_EQ(classFunction().send("new").send("held"), Value(0));
  EXPECT_EQ(token.use_count(), 2);
}

namespace {

// Native state that counts its instances, to see it made and freed with its object.
struct Tally final : NativeState {
  static inline int alive = 0;
  std::int64_t n = 0;
  Tally() { ++alive; }
  ~Tally() { --alive; }
};

Value TALLYING() {
  return defineClass("KlassTestTallying", [](ClassBuilder& c) {
    declareNativeState<Tally>(c);
    c.var("n");  // a member of the same name stays a member of its own
    c.method("bump", [](ObjectView self, Args&) { return Value(++nativeState<Tally>(self).n); });
  });
}

}  // namespace

TEST(Klass, NativeStateBelongsToEachInstanceAndLivesWithIt) {
  const int before = Tally::alive;
  {
    Value a = TALLYING().send("new");
    Value b = a.send("new");  // new sent to an instance: a fresh state too
    EXPECT_EQ(Tally::alive, before + 2);
    a.send("bump");
    EXPECT_EQ(a.send("bump"), Value(2));
    EXPECT_EQ(b.send("bump"), Value(1));
    EXPECT_TRUE(a.get("n").isNil());  // the state is no member
    a.set("n", "member");
    EXPECT_EQ(a.send("bump"), Value(3));

    Value sub = defineClass("KlassTestTallyingSub", [](ClassBuilder& c) {
                  c.superclass(TALLYING());
                  c.var("_state");
                }).send("new");
    sub.set("_state", 1);
    EXPECT_EQ(sub.send("bump"), Value(1));  // inherited methods reach the inherited state
  }
  EXPECT_EQ(Tally::alive, before);
  {
    // Objects freed one after the other from the queue of the dead, which lends itself each
    // one's header: in nested arrays and in another's member.
    Value inner = TALLYING().send("new");
    Value outer = TALLYING().send("new");
    outer.set("n", inner);
    Value nest(Array{Array{TALLYING().send("new"), outer}, TALLYING().send("new")});
    inner = Value();
    outer = Value();
    EXPECT_EQ(Tally::alive, before + 4);
  }
  EXPECT_EQ(Tally::alive, before);
  // A class object keeps none, and an object of another class none of this type.
  EXPECT_THROW(nativeState<Tally>(TALLYING().object()), ErrorException);
  EXPECT_THROW(nativeState<Tally>(DATAOBJECT().send("new").object()), ErrorException);
  // One native state per object.
  EXPECT_THROW(defineClass("KlassTestTallyingTwice",
                           [](ClassBuilder& c) {
                             c.superclass(TALLYING());
                             declareNativeState<Tally>(c);
                           }),
               ErrorException);
}

TEST(KlassConcurrency, ClassFunctionDefinesOnce) {
  std::atomic<int> initClassCalls{0};
  auto classFunction = [&] {
    return defineClass("KlassTestRace", [&](ClassBuilder& c) {
      c.classMethod("initClass", [&](ObjectView self, Args&) {
        ++initClassCalls;
        return Value(self);
      });
    });
  };
  std::vector<std::thread> threads;
  std::vector<const void*> ids(8);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] { ids[i] = classFunction().identity(); });
  }
  for (auto& t : threads) t.join();
  for (const void* id : ids) EXPECT_EQ(id, ids[0]);
  EXPECT_EQ(initClassCalls.load(), 1);
}

TEST(KlassConcurrency, SyncMethodsExcludeOtherThreadsAndReenter) {
  Value cls = defineClass("KlassTestCounter", [](ClassBuilder& c) {
    c.var("n");
    c.method("init", [](ObjectView self, Args&) {
      self.set("n", 0);
      return Value(self);
    });
    c.method(
        "bump",
        [](ObjectView self, Args&) {
          Value n = self.send("read");  // re-enters the lock it holds
          self.set("n", n + Value(1));
          return Value();
        },
        Sync);
    c.method(
        "read", [](ObjectView self, Args&) { return self.get("n"); }, Sync);
  });
  Value counter = cls.send("new");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) counter.send("bump");
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter.send("read").intUnchecked(), 8000);
}
