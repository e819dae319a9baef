// JSON_Container and ooJsonContainer derived as an application derives them: properties follow
// the members as a subclass assigns them, and what the methods reach through the object (other
// methods, the members) is the subclass's own version where it has one.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/facades.h>
#include <rigprobe/jsonkit/json.h>

namespace {

using core::Args;
using core::Array;
using core::ObjectView;
using core::Value;

std::string key(int i) {
  return "key" + std::to_string(i);
}

std::string write(const Value& v) {
  return jsonkit::JSON_SERIALIZE(v).string();
}

// Assigns the two members in the order asked for.
void assignMembers(ObjectView self, const Value& pairs, const Value& hash, bool hashFirst) {
  if (hashFirst) self.set("m_json_hash", hash);
  self.set("m_json_props", pairs);
  if (!hashFirst) self.set("m_json_hash", hash);
}

// A subclass that works on its protected members as an application's subclass would:
//   copyFrom (other, lHashFirst): takes over the other container's properties;
//   removeAt (n, lHashFirst): drops property n, building new members;
//   removeInPlace (n, lHashFirst): drops property n from the list as it reads it (ADEL, ASIZE).
Value membersSubclass() {
  static const Value cls = core::defineClass("ContainerTestOwnMembers", [](core::ClassBuilder& c) {
    c.superclass(jsonkit::JSON_CONTAINER());
    c.method("copyFrom", [](ObjectView self, Args& a) {
      Value hash;
      const Value pairs = a[1].send("_toarray", core::ref(hash));
      assignMembers(self, pairs, hash, a[2].isTrue());
      return Value(self);
    });
    c.method("removeAt", [](ObjectView self, Args& a) {
      const std::size_t n = static_cast<std::size_t>(a[1].toInt());
      const Value pairs = self.get("m_json_props");
      std::vector<Value> kept;
      for (std::size_t i = 1; i <= pairs.array().size(); ++i) {
        if (i != n) kept.push_back(pairs.array().at(i));
      }
      std::string hash = self.get("m_json_hash").string();
      hash.erase(4 * (n - 1), 4);
      assignMembers(self, Array(std::move(kept)), Value(hash), a[2].isTrue());
      return Value(self);
    });
    c.method("removeInPlace", [](ObjectView self, Args& a) {
      const std::int64_t n = a[1].toInt();
      const Value pairs = self.get("m_json_props");
      std::string hash = self.get("m_json_hash").string();
      hash.erase(4 * (n - 1), 4);
      if (a[2].isTrue()) self.set("m_json_hash", hash);
      core::ADEL(pairs, n);
      core::ASIZE(pairs, core::LEN(pairs).toInt() - 1);
      if (!a[2].isTrue()) self.set("m_json_hash", hash);
      return Value(self);
    });
  });
  return cls;
}

Value filled(int count) {
  const Value c = core::newObject(jsonkit::JSON_CONTAINER());
  for (int i = 0; i < count; ++i) c.send("set_prop", key(i), i);
  return c;
}

// Every key named in expected is found with its value; the container holds exactly these keys,
// each once, and one hash per pair.
void expectProperties(const Value& c, const std::map<std::string, int>& expected,
                      const std::string& where) {
  int missing = 0;
  for (const auto& [k, v] : expected) {
    if (c.send("get_prop", k) != Value(v)) ++missing;
  }
  EXPECT_EQ(missing, 0) << where;
  Value hash;
  const Value pairs = c.send("_toarray", core::ref(hash));
  EXPECT_EQ(pairs.array().size(), expected.size()) << where;
  EXPECT_EQ(hash.str().size(), 4 * pairs.array().size()) << where;
  std::set<std::string> keys;
  for (const Value& p : pairs.array()) {
    EXPECT_TRUE(keys.insert(p.array().at(1).string()).second)
        << where << ": " << p.array().at(1).string() << " twice";
  }
}

TEST(JsonContainerSubclass, LookupFollowsMembersAsAssigned) {
  enum class Op { Copy, Remove, RemoveInPlace, SetAfterCopy };
  const std::pair<Op, const char*> ops[] = {{Op::Copy, "copy"},
                                            {Op::Remove, "remove one"},
                                            {Op::RemoveInPlace, "remove one in place"},
                                            {Op::SetAfterCopy, "set_prop after copy"}};
  for (const int size : {10, 64, 65, 100}) {
    for (const bool hashFirst : {true, false}) {
      for (const auto& [op, opName] : ops) {
        const std::string where = std::to_string(size) + " properties, " +
                                  (hashFirst ? "hash first, " : "pairs first, ") + opName;
        std::map<std::string, int> expected;
        for (int i = 0; i < size; ++i) expected[key(i)] = i;
        const Value c = core::newObject(membersSubclass());
        c.send("copyFrom", filled(size), hashFirst);
        // An early position, so that most properties move.
        const int removed = 7;
        switch (op) {
          case Op::Copy:
            break;
          case Op::Remove:
            c.send("removeAt", removed, hashFirst);
            expected.erase(key(removed - 1));
            break;
          case Op::RemoveInPlace:
            c.send("removeInPlace", removed, hashFirst);
            expected.erase(key(removed - 1));
            break;
          case Op::SetAfterCopy:
            for (int i = 0; i < size; ++i) {
              std::string upper = key(i);
              upper[0] = 'K';
              c.send("set_prop", upper, -i);
              expected[key(i)] = -i;
            }
            c.send("set_prop", "new", 1);
            expected["new"] = 1;
            break;
        }
        expectProperties(c, expected, where);
      }
    }
  }
}

// A lookup made between the two assignments sees the members as they stand then; the next one,
// after the second assignment, sees them as they stand after it.
TEST(JsonContainerSubclass, LookupBetweenTheTwoAssignments) {
  const Value cls = core::defineClass("ContainerTestHalfAssigned", [](core::ClassBuilder& b) {
    b.superclass(membersSubclass());
    b.method("assignHash", [](ObjectView self, Args& a) { return self.set("m_json_hash", a[1]); });
    b.method("assignPairs",
             [](ObjectView self, Args& a) { return self.set("m_json_props", a[1]); });
  });
  for (const bool hashFirst : {true, false}) {
    const Value c = core::newObject(cls);
    c.send("copyFrom", filled(100), false);
    EXPECT_EQ(c.send("get_prop", key(99)), Value(99));
    // The first 80 keys in reverse order.
    const Value other = core::newObject(jsonkit::JSON_CONTAINER());
    for (int i = 79; i >= 0; --i) other.send("set_prop", key(i), i);
    Value hash;
    const Value pairs = other.send("_toarray", core::ref(hash));
    c.send(hashFirst ? "assignHash" : "assignPairs", hashFirst ? hash : pairs);
    c.send("get_prop", key(50));
    c.send(hashFirst ? "assignPairs" : "assignHash", hashFirst ? pairs : hash);
    std::map<std::string, int> expected;
    for (int i = 0; i < 80; ++i) expected[key(i)] = i;
    expectProperties(c, expected, hashFirst ? "hash first" : "pairs first");
  }
}

// ---------------------------------------------------------------------------------------------
// Overrides of what the methods reach through the object.

// A subclass keeping m_json_props and m_json_hash in members of its own.
Value ownMembersSubclass(const Value& super, const std::string& name) {
  return core::defineClass(name, [&](core::ClassBuilder& c) {
    c.superclass(super);
    c.var("props");
    c.var("hash");
    c.method(
        "m_json_props",
        [](ObjectView self, Args& a) {
          return a.count() == 0 ? self.get("props") : self.set("props", a[1]);
        },
        core::Access | core::Assign);
    c.method(
        "m_json_hash",
        [](ObjectView self, Args& a) {
          return a.count() == 0 ? self.get("hash") : self.set("hash", a[1]);
        },
        core::Access | core::Assign);
  });
}

// A subclass answering one message itself: it records the arguments in "seen" and gives what
// the inherited method gives.
Value recordingSubclass(const Value& super, const std::string& name, const char* message,
                        const char* superName) {
  return core::defineClass(name, [&](core::ClassBuilder& c) {
    c.superclass(super);
    c.var("seen");
    const std::string sup = superName;
    const std::string msg = message;
    c.method(message, [sup, msg](ObjectView self, Args& a) {
      Value seen = self.get("seen");
      if (seen.isNil()) seen = Array();
      for (int i = 1; i <= a.count(); ++i) seen.array().add(a[i]);
      self.set("seen", seen);
      const core::SuperPart inherited = self.super(sup);
      return a.count() == 1 ? inherited.send(msg, a[1]) : inherited.send(msg, a[1], a[2]);
    });
  });
}

std::string seenText(const Value& c) {
  return core::VAR2CHAR(c.get("seen")).string();
}

TEST(JsonContainerSubclass, OwnMembersAreTheOnesUsed) {
  struct Row {
    const char* base;
    Value super;
  };
  const Row bases[] = {{"JSON_Container", jsonkit::JSON_CONTAINER()},
                       {"ooJsonContainer", jsonkit::OOJSONCONTAINER()}};
  for (const Row& base : bases) {
    const Value cls =
        ownMembersSubclass(base.super, std::string("ContainerTestOwnStore_") + base.base);
    const Value c = core::newObject(cls);
    SCOPED_TRACE(base.base);
    // init
    EXPECT_EQ(write(c.get("props")), "[]");
    EXPECT_EQ(c.get("hash"), Value(""));
    // set_prop adds to them, and changes a value in place
    c.send("set_prop", "a", 1);
    c.send("set_prop", "b", 2);
    c.send("set_prop", "A", 3);
    EXPECT_EQ(write(c.get("props")), R"([["a",3],["b",2]])");
    EXPECT_EQ(c.get("hash").str().size(), 8u);
    // get_prop, the member fallback, json_escape_self and _toarray read them
    c.get("props").array().at(2).array().at(2) = 5;
    EXPECT_EQ(c.send("get_prop", "B"), Value(5));
    EXPECT_EQ(c.get("b"), Value(5));
    EXPECT_EQ(c.send("json_escape_self"), Value(R"({"a":3,"b":5})"));
    EXPECT_EQ(write(c), R"({"a":3,"b":5})");
    Value hash;
    EXPECT_EQ(write(c.send("_toarray", core::ref(hash))), R"([["a",3],["b",5]])");
    EXPECT_EQ(hash, c.get("hash"));
    // The inherited table was never used.
    c.set("props", Array());
    c.set("hash", "");
    EXPECT_TRUE(c.send("get_prop", "a").isNil());
    EXPECT_EQ(write(c), "{}");
  }
}

TEST(JsonContainerSubclass, MethodsReachedThroughTheObjectAreTheSubclasses) {
  struct Row {
    const char* base;
    Value super;
    const char* overridden;
    const char* call;
    std::function<void(const Value&)> make;
    const char* expectedSeen;
  };
  const auto assignMember = [](const Value& c) { c.set("city", "Bonn"); };
  const auto readMember = [](const Value& c) {
    c.send("set_prop", "city", "Bonn");
    EXPECT_EQ(c.get("city"), Value("Bonn"));
  };
  const auto pop = [](const Value& c) {
    for (const Value& v : {Value("a"), Value(1), Value("b"), Value(2)}) {
      c.send("m_unserialize_step", v);
    }
    c.send("m_on_unserialize_pop");
  };
  const Row rows[] = {
      {"JSON_Container", jsonkit::JSON_CONTAINER(), "set_prop", "city := Bonn", assignMember,
       R"({"city", "Bonn"})"},
      {"JSON_Container", jsonkit::JSON_CONTAINER(), "get_prop", "city", readMember, R"({"city"})"},
      {"JSON_Container", jsonkit::JSON_CONTAINER(), "set_prop", "m_on_unserialize_pop", pop,
       R"({"a", 1, "b", 2})"},
      {"ooJsonContainer", jsonkit::OOJSONCONTAINER(), "set_prop", "city := Bonn", assignMember,
       R"({"city", "Bonn"})"},
      {"ooJsonContainer", jsonkit::OOJSONCONTAINER(), "get_prop", "city", readMember,
       R"({"city"})"},
      {"ooJsonContainer", jsonkit::OOJSONCONTAINER(), "set_prop", "m_on_unserialize_pop", pop,
       R"({"a", 1, "b", 2})"},
  };
  int n = 0;
  for (const Row& row : rows) {
    const Value cls = recordingSubclass(row.super, "ContainerTestRecording" + std::to_string(n++),
                                        row.overridden, row.base);
    const Value c = core::newObject(cls);
    row.make(c);
    EXPECT_EQ(seenText(c), row.expectedSeen)
        << row.base << ": " << row.overridden << " / " << row.call;
  }
}

// m_unserialize_info is a member the reader steps reach through the object as well.
TEST(JsonContainerSubclass, CollectedListIsTheSubclasses) {
  const Value cls = core::defineClass("ContainerTestOwnCollected", [](core::ClassBuilder& c) {
    c.superclass(jsonkit::JSON_CONTAINER());
    c.var("collected");
    c.method(
        "m_unserialize_info",
        [](ObjectView self, Args& a) {
          return a.count() == 0 ? self.get("collected") : self.set("collected", a[1]);
        },
        core::Access | core::Assign);
  });
  const Value c = core::newObject(cls);
  c.send("m_unserialize_step", "a");
  c.send("m_unserialize_step", 1);
  EXPECT_EQ(write(c.get("collected")), R"(["a",1])");
  c.send("m_on_unserialize_pop");
  EXPECT_TRUE(c.get("collected").isNil());
  EXPECT_EQ(write(c), R"({"a":1})");
}

}  // namespace
