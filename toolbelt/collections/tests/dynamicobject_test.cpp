/*
 * Tests DynamicObject, whose members are created on first assignment and kept in a TokenList
 * reached through the read-only TokenList property. memberCount reads the size of that TokenList's
 * aList, so tests can check that repeated or parallel assignments never make a member twice. Names
 * match regardless of case, even in an object built case-sensitive.
 */
#include <rigprobe/toolbelt/dynamicobject.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <rigprobe/core/core.h>

using namespace core;

namespace {

Value newDynamic(const Value& caseSensitive = Value()) {
  return newObject(toolbelt::DYNAMICOBJECT(), caseSensitive);
}

std::size_t memberCount(const Value& obj) {
  // Each member is one entry in aList.
  return obj.get("TokenList").get("aList").array().size();
}

// The text form with the quotes around strings left out, for compact expectations.
std::string show(const Value& v) {
  std::string text = VAR2CHAR(v).string();
  std::erase(text, '"');
  return text;
}

}  // namespace

TEST(DynamicObject, MembersMatchWithoutRegardToCase) {
  Value obj = newDynamic();
  obj.set("Colour", "red");
  // All three spellings reach the one member set as Colour.
  for (const char* name : {"colour", "COLOUR", "Colour"}) EXPECT_EQ(obj.get(name), Value("red"));
  EXPECT_EQ(memberCount(obj), 1u);
}

TEST(DynamicObject, AssignmentCreatesOnceAndKeepsTheLastValue) {
  struct Case {
    const char* name;
    std::vector<Value> assigned;
    Value reads;
  } cases[] = {
      {"twice", {1, 2}, 2},
      {"NIL creates the member", {Value()}, Value()},
      {"NIL after a value", {"x", Value()}, Value()},
  };
  for (const auto& c : cases) {
    Value obj = newDynamic();
    for (const Value& v : c.assigned) obj.set("member", v);
    EXPECT_EQ(obj.get("member"), c.reads) << c.name;
    EXPECT_EQ(memberCount(obj), 1u) << c.name;
    // scan finds the member's name at position 1.
    EXPECT_EQ(obj.get("TokenList").send("scan", "member"), Value(1)) << c.name;
  }
}

TEST(DynamicObject, UnassignedMemberReadsNil) {
  // Reading a member never assigned gives NIL and does not fail.
  EXPECT_TRUE(newDynamic().get("neverAssigned").isNil());
}

TEST(DynamicObject, TokenListPropertyEnumeratesAndRemovesMembers) {
  Value obj = newDynamic();
  obj.set("b", 1);
  obj.set("a", 2);
  obj.set("c", 3);
  Value tokens = obj.get("TokenList");
  // The property name also matches regardless of case and reaches the same TokenList.
  EXPECT_TRUE(tokens.object().same(obj.get("tokenlist").object()));
  // list gives member values in creation order: b, a, c give {1, 2, 3}. Deleting b and assigning
  // it again puts it last.
  EXPECT_EQ(show(tokens.send("list")), "{1, 2, 3}");
  tokens.send("del", "b");
  EXPECT_TRUE(obj.get("b").isNil());
  obj.set("b", 4);
  EXPECT_EQ(show(tokens.send("list")), "{2, 3, 4}");
  EXPECT_THROW(obj.set("TokenList", 1), ErrorException) << "the property is read-only";
}

// The class model hands the fallback one spelling per name, so even a case-sensitive object
// keeps Name and name as one member.
TEST(DynamicObject, CaseSensitiveObjectSeesOneSpellingPerName) {
  Value obj = newDynamic(true);
  obj.set("Width", 1);
  obj.set("width", 2);
  EXPECT_EQ(obj.get("WIDTH"), Value(2));
  EXPECT_EQ(memberCount(obj), 1u);
  EXPECT_TRUE(obj.get("TokenList").get("caseSensitive").isTrue());
}

TEST(DynamicObjectConcurrency, ParallelAssignmentsCreateEachMemberOnce) {
  Value obj = newDynamic();
  constexpr int kThreads = 4;
  constexpr int kMembers = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&obj, t] {
      for (int i = 0; i < kMembers; ++i) {
        // Every thread assigns the same 50 shared names plus 50 names of its own, so exactly 50 +
        // 4 * 50 = 250 members must exist.
        obj.set("m" + std::to_string(i), t);
        obj.set("own" + std::to_string(t) + "_" + std::to_string(i), i);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(memberCount(obj), static_cast<std::size_t>(kMembers + kThreads * kMembers));
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(obj.get("own" + std::to_string(t) + "_7"), Value(7));
  }
}
