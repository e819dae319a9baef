/*
 * Tests the ArrayList class only through its messages. Each test builds a list with newList, sends
 * messages such as add, del, scan, peek, clone and evalList, and compares the printed clone with
 * an expected literal. Positions are 1-based: inserting "x" at 1 puts it first. The concurrency
 * tests check two things. Two threads adding at once lose no element. A block run by evalList can
 * send to the same list and still finish.
 */
#include <gtest/gtest.h>

#include <thread>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/arraylist.h>

using namespace core;

namespace {

// Sends new to the class, then add for each item in order, so {"a", "b", "c"} fills positions 1 to
// 3.
Value newList(std::initializer_list<Value> items = {}) {
  Value list = toolbelt::ARRAYLIST().send("new");
  for (const Value& v : items) list.send("add", v);
  return list;
}

// Renders the list through a clone, so expectations compare a text literal without reading the
// list's own fields.
std::string contents(const Value& list) {
  return VAR2CHAR(list.send("clone")).string();
}

}  // namespace

TEST(ArrayList, NewListIsEmpty) {
  Value list = newList();
  EXPECT_EQ(list.send("count").intUnchecked(), 0);
  EXPECT_TRUE(list.send("empty").isTrue());
  EXPECT_EQ(list.send("scan", "x").intUnchecked(), 0);
  EXPECT_TRUE(list.send("peek", "x").isNil());
  EXPECT_THROW(list.get("aList"), ErrorException);  // protected
}

TEST(ArrayList, AddReturnsItsArgument) {
  Value list = newList();
  EXPECT_EQ(list.send("add", "s").str(), "s");
  EXPECT_TRUE(list.send("add", Value()).isNil());
  EXPECT_EQ(list.send("count").intUnchecked(), 2);
}

TEST(ArrayList, ChangingMethods) {
  struct Case {
    const char* name;
    std::function<Value(Value&)> op;
    const char* after;
  } cases[] = {
      {"insert at 1", [](Value& l) { return l.send("add", "x", 1); }, R"({"x", "a", "b", "c"})"},
      {"append", [](Value& l) { return l.send("add", "x"); }, R"({"a", "b", "c", "x"})"},
      {"del 2", [](Value& l) { return l.send("del", 2); }, R"({"a", "c"})"},
      {"del 1, 2", [](Value& l) { return l.send("del", 1, 2); }, R"({"c"})"},
      {"del chained", [](Value& l) { return l.send("del", 1).send("del", 1); }, R"({"c"})"},
      {"clear", [](Value& l) { return l.send("clear"); }, "{}"},
  };
  // Every case starts from a fresh {"a", "b", "c"}, so no case sees another's change. "del 1, 2"
  // removes two elements starting at position 1, leaving only "c". The chained case works because
  // del returns the list.
  for (const auto& c : cases) {
    Value list = newList({"a", "b", "c"});
    c.op(list);
    EXPECT_EQ(contents(list), c.after) << c.name;
  }
}

TEST(ArrayList, ScanPeekAndRanges) {
  Value list = newList({"a", "b", "c"});
  // always matches every element, so scan returns its start position: 1 by default and 2 when told
  // to start at 2.
  Block always([](Args&) { return Value(true); });
  EXPECT_EQ(list.send("scan", always).intUnchecked(), 1);
  EXPECT_EQ(list.send("scan", always, 2).intUnchecked(), 2);
  EXPECT_EQ(list.send("scan", "c").intUnchecked(), 3);
  // a[1] is the element handed to the block, and peek returns the element found rather than its
  // position.
  EXPECT_EQ(list.send("peek", Block([](Args& a) { return Value(a[1] == Value("b")); })).str(), "b");
  EXPECT_TRUE(list.send("peek", "zz").isNil());
  EXPECT_EQ(list.send("scan", always, 10).intUnchecked(), 0);  // start past the end: clamped
}

TEST(ArrayList, BadPositionsFailAndReleaseTheLock) {
  Value list = newList({"a"});
  // guardedCall hands the thrown error to the second lambda, so r holds the error object instead
  // of the error propagating.
  Value r = guardedCall([&] { return list.send("del", 5); }, [](Value& e) { return e; });
  EXPECT_TRUE(r.isObject());
  EXPECT_THROW(list.send("add", "x", 3), ErrorException);
  EXPECT_THROW(list.send("del", "one"), ErrorException);
  bool done = false;
  // count from another thread returns only if the three failed calls left the list usable, so the
  // join would otherwise not finish.
  std::thread([&] { done = list.send("count").intUnchecked() == 1; }).join();
  EXPECT_TRUE(done);
}

TEST(ArrayList, CloneIsDeepForArraysAndSharesObjects) {
  Value obj = DATAOBJECT().send("new");
  // Element 2 is a nested array and element 3 an object, so the test can see how clone treats each
  // kind.
  Value list = newList({1, Value(Array{2}), obj});
  Value copy = list.send("clone");
  // Writing into the clone's nested array leaves the original's {2} as it was, so clone copied the
  // array at each level.
  copy.array().at(2).array().at(1) = 99;
  EXPECT_EQ(contents(list).substr(0, 8), "{1, {2},");
  EXPECT_EQ(copy.array().at(3).identity(), obj.identity());
  list.send("clear");
  EXPECT_EQ(list.send("count").intUnchecked(), 0);
  EXPECT_EQ(copy.array().size(), 3u);  // a clone made before clear keeps the old elements
}

TEST(ArrayList, EvalListAssignsOnlyWhenAsked) {
  Value list = newList({1, 2, 3});
  // a[1] is the element, and the block's result replaces it only when evalList's fifth argument is
  // true.
  Block twice([](Args& a) { return a[1] * Value(2); });
  list.send("evalList", twice);
  EXPECT_EQ(contents(list), "{1, 2, 3}");
  EXPECT_EQ(list.send("evalList", twice, Value(), Value(), true).identity(), list.identity());
  EXPECT_EQ(contents(list), "{2, 4, 6}");
  std::vector<std::int64_t> positions;
  // The start argument 2 skips position 1. a[2] is the element's position, and it is counted from
  // the start of the list, not from the start argument.
  list.send("evalList", Block([&](Args& a) {
              positions.push_back(a[2].toInt());
              return Value();
            }),
            2);
  EXPECT_EQ(positions, (std::vector<std::int64_t>{2, 3}));  // positions in the whole list
}

TEST(ArrayListConcurrency, TwoThreadsAddingLoseNothing) {
  Value list = newList();
  constexpr int n = 20000;
  auto producer = [&](int base) {
    for (int i = 0; i < n; ++i) list.send("add", base + i);
  };
  // Bases 0 and n give the threads disjoint values, so the sorted clone must read exactly 0 to
  // 2n-1, with none missing or doubled.
  std::thread a(producer, 0), b(producer, n);
  a.join();
  b.join();
  EXPECT_EQ(list.send("count").intUnchecked(), 2 * n);
  Value all = list.send("clone");
  ASORT(all);
  for (int i = 0; i < 2 * n; ++i) ASSERT_EQ(all.array().at(i + 1).intUnchecked(), i);
}

TEST(ArrayListConcurrency, BlockUnderTheLockMayCallTheSameList) {
  Value list = newList({1, 2});
  // The block sends count to the list while evalList is running on it. The call finishing, with
  // each element now 2, shows such a nested call is allowed.
  list.send("evalList", Block([&](Args&) { return list.send("count"); }), Value(), Value(), true);
  EXPECT_EQ(contents(list), "{2, 2}");
}
