/*
 * Tests ooArrayService, a list kept in the aData array with a cursor in recno. listOf sets both
 * fields directly, so each case starts from an exact state, and the tests then check how each
 * message moves the cursor. add appends and sets the cursor from the new count. goForward and
 * goBack step the cursor and return the element they reach. del, item, sort, scan, peek, clone and
 * evalList work on aData in place. Other tests cover failing steps, destroy dropping the array
 * until init, and two threads adding without loss.
 */
#include <rigprobe/toolbelt/arrayservice.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include <rigprobe/core/core.h>

using namespace core;

namespace {

// The text form with the quotes around strings left out, for compact expectations.
std::string show(const Value& v) {
  std::string text = VAR2CHAR(v).string();
  // std::erase removes every quote character, so {"a"} shows as {a}.
  std::erase(text, '"');
  return text;
}

// A list filled with the given elements directly, its cursor at recno.
Value listOf(const Array& elements, const Value& recno = 0) {
  // Setting aData and recno directly avoids add, which would move the cursor.
  Value list = newObject(toolbelt::OOARRAYSERVICE());
  list.set("aData", elements);
  list.set("recno", recno);
  return list;
}

}  // namespace

TEST(ArrayService, NewListHasNoElementsAndNoCursor) {
  Value owner = newObject(DATAOBJECT());
  // The optional constructor argument is what parent returns.
  Value list = newObject(toolbelt::OOARRAYSERVICE(), owner);
  EXPECT_EQ(list.send("count"), Value(0));
  EXPECT_TRUE(list.send("item", 1).isNil());
  EXPECT_TRUE(list.send("lastItem").isNil());
  EXPECT_EQ(list.get("recno"), Value(0));
  EXPECT_EQ(list.send("parent"), owner);
}

TEST(ArrayService, AddsMoveTheCursorToTheEnd) {
  Value list = newObject(toolbelt::OOARRAYSERVICE());
  for (const char* v : {"a", "b", "c", "d"}) EXPECT_EQ(list.send("add", v), Value(v));
  // Four adds leave recno at 4, the last position.
  EXPECT_EQ(list.get("recno"), Value(4));
  EXPECT_EQ(show(list.send("items")), "{a, b, c, d}");
}

TEST(ArrayService, CursorSteps) {
  struct Case {
    const char* name;
    Array elements;
    Value recno;
    const char* steps;  // F: goForward, B: goBack
    const char* returned;
    int recnoAfter;
  } cases[] = {
      {"forward from none skips the first", Array{"a", "b", "c", "d"}, 0, "FFFF", "bcdd", 4},
      {"back from none skips the last", Array{"a", "b", "c", "d"}, 0, "BBBB", "cbaa", 1},
      {"NIL counts as none", Array{"a", "b", "c", "d"}, Value(), "F", "b", 2},
      {"forward from a position", Array{"a", "b", "c", "d"}, 2, "F", "c", 3},
      {"back from a position", Array{"a", "b", "c", "d"}, 3, "BB", "ba", 1},
      {"forward at the end stays", Array{"a", "b"}, 2, "F", "b", 2},
      {"one element forward", Array{"x"}, 0, "F", "x", 1},
      {"one element back", Array{"x"}, 0, "B", "x", 1},
  };
  // Steps run in order on one list, and the returned elements are joined. From recno 0, four
  // forward steps return b, c and d, then d again, because the cursor stays at 4. Four back steps
  // start from c and keep returning a at position 1.
  for (const auto& c : cases) {
    Value list = listOf(c.elements, c.recno);
    std::string returned;
    for (const char* s = c.steps; *s; ++s) {
      returned += list.send(*s == 'F' ? "goForward" : "goBack").string();
    }
    EXPECT_EQ(returned, c.returned) << c.name;
    EXPECT_EQ(list.get("recno"), Value(c.recnoAfter)) << c.name;
  }
}

TEST(ArrayService, StepsOnAnEmptyListFailAfterSettingTheCursor) {
  struct Case {
    const char* step;
    int recnoAfter;
  } cases[] = {{"goForward", 0}, {"goBack", 1}};
  for (const auto& c : cases) {
    // reset leaves the list empty while keeping recno at 1. The failing step still writes recno
    // before it throws: 0 for goForward, 1 for goBack.
    Value list = listOf(Array{"a", "b"}, 1);
    list.send("reset");
    EXPECT_EQ(list.get("recno"), Value(1)) << "reset keeps the cursor";
    EXPECT_THROW(list.send(c.step), ErrorException) << c.step;
    EXPECT_EQ(list.get("recno"), Value(c.recnoAfter)) << c.step;
  }
  // A recno of 5 on a one-element list makes goBack throw.
  EXPECT_THROW(listOf(Array{"a"}, 5).send("goBack"), ErrorException) << "recno beyond the list";
}

TEST(ArrayService, CursorAfterAdd) {
  // shared is one array placed in the list and also passed to add, so the cases compare it by
  // reference.
  Value shared(Array{1});
  struct Case {
    const char* name;
    Array elements;
    int recno;
    Value value, position;
    int recnoAfter;
  } cases[] = {
      {"value two before the end keeps it", Array{1, 2}, 1, 1, Value(), 1},
      {"other value moves it", Array{1, 2}, 1, 3, Value(), 3},
      {"insert in front of three", Array{"a", "b", "c"}, 1, "x", 1, 4},
      {"insert in front of two finds itself", Array{"a", "b"}, 1, "x", 1, 1},
      {"second element", Array{"a"}, 0, "a", Value(), 2},
      {"same array reference keeps it", Array{shared, 2}, 1, shared, Value(), 1},
      {"equal but distinct array moves it", Array{shared, 2}, 1, Array{1}, Value(), 3},
  };
  // recno stays put when the element two before the new end equals the added value, with arrays
  // compared by identity; otherwise recno moves to the new count. Adding 1 to {1, 2} gives {1, 2,
  // 1}: position 1 holds 1, so recno stays 1. Adding 3 gives 3.
  for (const auto& c : cases) {
    Value list = listOf(c.elements, c.recno);
    list.send("add", c.value, c.position);
    EXPECT_EQ(list.get("recno"), Value(c.recnoAfter)) << c.name;
  }
}

TEST(ArrayService, Del) {
  struct Case {
    const char* name;
    Value position, count;
    bool removes;
    const char* after;
    int recnoAfter;
  } cases[] = {
      {"position 0", 0, Value(), false, "{a, b, c}", 2},
      {"beyond the end", 4, Value(), false, "{a, b, c}", 2},
      {"first", 1, Value(), true, "{b, c}", 2},
      {"two from the first", 1, 2, true, "{c}", 1},
      {"all", 1, 3, true, "{}", 0},
  };
  // Each case starts with recno at 2 in {a, b, c}. del returns 0 when it removes nothing (position
  // 0 or past the end). Afterwards recno is never above the new count: 2, then 1 with one element
  // left, then 0 when empty.
  for (const auto& c : cases) {
    Value list = listOf(Array{"a", "b", "c"}, 2);
    const Value result = list.send("del", c.position, c.count);
    EXPECT_EQ(result != Value(0), c.removes) << c.name;
    EXPECT_EQ(show(list.get("aData")), c.after) << c.name;
    EXPECT_EQ(list.get("recno"), Value(c.recnoAfter)) << c.name;
  }
  // A string or a negative position throws instead of returning 0.
  EXPECT_THROW(listOf(Array{"a"}).send("del", "1"), ErrorException);
  EXPECT_THROW(listOf(Array{"a"}).send("del", -1), ErrorException);
}

TEST(ArrayService, ItemReadsOnlyPositionsInsideTheList) {
  Value list = listOf(Array{"a", "b", "c"}, 2);
  // Zero, a negative number, a position past the end, NIL and a string all read NIL instead of
  // failing.
  for (const Value& outside : {Value(0), Value(-1), Value(4), Value(), Value("1")}) {
    EXPECT_TRUE(list.send("item", outside).isNil()) << show(outside);
  }
  EXPECT_EQ(list.send("item", 3), Value("c"));
  EXPECT_EQ(list.send("lastItem"), Value("c"));
  // item and lastItem leave the cursor where it was.
  EXPECT_EQ(list.get("recno"), Value(2));
}

TEST(ArrayService, SortOnlyWithABlockAndKeepsTheCursorNumber) {
  Value list = listOf(Array{3, 1, 2}, 1);
  // Without a block, sort returns the list and leaves aData unchanged.
  EXPECT_EQ(list.send("sort"), list);
  EXPECT_EQ(show(list.get("aData")), "{3, 1, 2}");
  Value sorted = list.send("sort", Block([](Args& a) -> Value { return a[1] < a[2]; }));
  // With a block, aData is sorted in place and that same array is returned.
  EXPECT_TRUE(sorted.array().same(list.get("aData").array()));
  EXPECT_EQ(show(sorted), "{1, 2, 3}");
  // recno stayed 1, so goForward now returns the element at position 2, which is 2 after sorting.
  EXPECT_EQ(list.send("goForward"), Value(2));
}

TEST(ArrayService, ListOperationsWorkOnTheSharedArray) {
  Value list = listOf(Array{1, Array{2}, 3});
  // scan reports the position of the value 3, which is 3.
  EXPECT_EQ(list.send("scan", 3), Value(3));
  EXPECT_TRUE(list.send("peek", 4).isNil());
  EXPECT_EQ(list.send("peek", Block([](Args& a) -> Value { return a[1].isArray(); })).typeLetter(),
            'A');
  Value copy = list.send("clone");
  // The nested {2} in the clone is a separate array, so changing it leaves aData as it was.
  copy.array().at(2).array().at(1) = 9;
  EXPECT_EQ(show(list.get("aData")), "{1, {2}, 3}");
  // Each element is replaced by a[2], its position, so {1, {2}, 3} becomes {1, 2, 3}. items then
  // returns aData itself.
  list.send("evalList", Block([](Args& a) -> Value { return a[2]; }), Value(), Value(), true);
  EXPECT_TRUE(list.send("items").array().same(list.get("aData").array()));
  EXPECT_EQ(show(list.get("aData")), "{1, 2, 3}");
}

TEST(ArrayService, DestroyDropsTheArrayUntilInit) {
  Value list = listOf(Array{1});
  list.send("destroy");
  EXPECT_TRUE(list.get("aData").isNil());
  // After destroy aData is NIL, so count throws until init makes a new empty array.
  EXPECT_THROW(list.send("count"), ErrorException);
  list.send("init");
  EXPECT_EQ(list.send("count"), Value(0));
}

TEST(ArrayServiceConcurrency, ParallelAddsLoseNothing) {
  Value list = newObject(toolbelt::OOARRAYSERVICE());
  constexpr int kPerThread = 2000;
  auto adder = [&list](int id) {
    for (int i = 0; i < kPerThread; ++i) list.send("add", Array{id, i});
  };
  std::thread first(adder, 0), second(adder, 1);
  first.join();
  second.join();
  EXPECT_EQ(list.send("count"), Value(2 * kPerThread));
  // recno ends at the full count, so each add left the cursor on the end it made.
  EXPECT_EQ(list.get("recno"), Value(2 * kPerThread));
}
