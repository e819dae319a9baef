/*
 * Tests the array functions, which address elements by 1-based positions. A concept check makes
 * sure `Array` has no raw 0-based element access. A table of in-place operations checks the
 * results seen through a second holder. Randomized runs compare every changing operation with a
 * plain vector, and out-of-range or wrong-typed arguments must raise and leave the array as it
 * was. Scans, clamping of huge starts and counts, evaluation, cloning, sorting with NaNs and
 * `ATAIL` are also covered.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <cmath>
#include <limits>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/core.h>

using namespace core;

namespace {

// An array has one index base for its users: the 1-based, checked access. Its 0-based elements
// are the family's own (core_internal/array_items.h).
template <class A>
concept OffersRawElements = requires(A a) {
  a.items();
};
// Compilation fails here if `items()` ever becomes callable on an `Array`.
static_assert(!OffersRawElements<Array>);
static_assert(!OffersRawElements<const Array>);

// The array as text, to compare whole contents in one expectation.
std::string show(const Value& a) {
  // `VAR2CHAR` renders the value as text, such as "{1, 2, 3}".
  return VAR2CHAR(a).string();
}

}  // namespace

TEST(Arrays, InPlaceOperations) {
  struct Case {
    const char* name;
    std::function<void(Value&)> op;
    const char* after;
  } cases[] = {
      {"AADD appends", [](Value& a) { AADD(a, 4); }, "{1, 2, 3, 4}"},
      {"AADD inserts", [](Value& a) { AADD(a, 9, 1); }, "{9, 1, 2, 3}"},
      {"AADD at LEN+1", [](Value& a) { AADD(a, 9, 4); }, "{1, 2, 3, 9}"},
      {"ADEL keeps length", [](Value& a) { ADEL(a, 1); }, "{2, 3, NIL}"},
      {"AINS without value", [](Value& a) { AINS(a, 1); }, "{NIL, 1, 2}"},
      {"AINS with value", [](Value& a) { AINS(a, 1, 9); }, "{9, 1, 2}"},
      {"AREMOVE one", [](Value& a) { AREMOVE(a, 2); }, "{1, 3}"},
      {"AREMOVE count", [](Value& a) { AREMOVE(a, 1, 2); }, "{3}"},
      {"ASIZE grows", [](Value& a) { ASIZE(a, 4); }, "{1, 2, 3, NIL}"},
      {"ASIZE empties", [](Value& a) { ASIZE(a, 0); }, "{}"},
      {"AFILL", [](Value& a) { AFILL(a, 0); }, "{0, 0, 0}"},
      {"ASORT block descending",
       [](Value& a) { ASORT(a, Value(), Value(), Block([](Args& x) { return x[1] > x[2]; })); },
       "{3, 2, 1}"},
  };
  for (const auto& c : cases) {
    Value a(Array{1, 2, 3});
    Value holder = a;  // every holder sees the change
    c.op(a);
    EXPECT_EQ(show(holder), c.after) << c.name;
  }
}

// Elements taken from the front leave room before the first element that later operations must
// never show: random runs of every operation that changes an array, against a plain vector. An
// array starts empty, or made at its size with its elements in its own allocation.
class ArrayRuns : public ::testing::TestWithParam<int> {};
// Runs start with 0, 1, 2 or 40 elements.
INSTANTIATE_TEST_SUITE_P(Arrays, ArrayRuns, ::testing::Values(0, 1, 2, 40));

TEST_P(ArrayRuns, TakingFromTheFrontLeavesNothingBehind) {
  // The fixed seed makes every failing step repeat on the next run.
  std::mt19937 random(11);
  int next = 0;
  std::vector<Value> model;
  for (; next < GetParam(); ++next) model.emplace_back(next);
  Value a{Array(model)};
  for (int step = 0; step < 20000; ++step) {
    const auto len = static_cast<std::int64_t>(model.size());
    // Draws a position from 1 to `len + extra`; `extra` 1 allows `LEN+1` for inserting. It is
    // called with 0 only when `len` > 0, so the modulus is never zero.
    const auto at = [&](std::int64_t extra) {
      return static_cast<std::int64_t>(random() % static_cast<unsigned>(len + extra)) + 1;
    };
    // Cases 0–1 append and 2–3 take from the front, each twice as likely as the other operations.
    switch (random() % 8) {
      case 0:
      case 1:
        AADD(a, next);
        model.emplace_back(next++);
        break;
      case 2:
      case 3:
        if (len > 0) {
          // `count` stays between 1 and `len`: with `len` 2, draws 0, 1 and 2 give counts 1, 2 and
          // 1.
          const std::int64_t count = 1 + static_cast<std::int64_t>(random() % 3) % len;
          AREMOVE(a, 1, count);
          model.erase(model.begin(), model.begin() + count);
        }
        break;
      case 4: {
        const std::int64_t pos = at(1);
        AADD(a, next, pos);
        model.insert(model.begin() + (pos - 1), Value(next++));
        break;
      }
      case 5:
        if (len > 0) {
          const std::int64_t pos = at(0);
          AREMOVE(a, pos);
          model.erase(model.begin() + (pos - 1));
        }
        break;
      case 6:
        if (len > 0) {
          const std::int64_t pos = at(0);
          ADEL(a, pos);
          model.erase(model.begin() + (pos - 1));
          // The model mirrors `ADEL`: the element goes and a NIL fills the end.
          model.emplace_back();
        }
        break;
      case 7: {
        // The new size is `len-1`, `len` or `len+1`; -1 from an empty array is skipped.
        const std::int64_t size = len + static_cast<std::int64_t>(random() % 3) - 1;
        if (size >= 0) {
          ASIZE(a, size);
          model.resize(static_cast<std::size_t>(size));
        }
        break;
      }
    }
    const Array array = a.array();
    ASSERT_EQ(std::vector<Value>(array.begin(), array.end()), model) << "step " << step;
    if (!model.empty()) {
      // Checking both ends catches room left before the first element after front removals.
      ASSERT_EQ(array.at(1), model.front()) << "step " << step;
      ASSERT_EQ(ATAIL(a), model.back()) << "step " << step;
    }
  }
}

// Each case must raise `ErrorException` and leave {1, 2, 3} untouched.
TEST(Arrays, OutOfRangePositionsRaiseAndLeaveTheArray) {
  struct Case {
    const char* name;
    std::function<void(Value&)> op;
  } cases[] = {
      {"AADD 0", [](Value& a) { AADD(a, 9, 0); }},
      {"AADD 5", [](Value& a) { AADD(a, 9, 5); }},
      {"ADEL 4", [](Value& a) { ADEL(a, 4); }},
      {"AINS 0", [](Value& a) { AINS(a, 0); }},
      {"AREMOVE 4", [](Value& a) { AREMOVE(a, 4); }},
      {"AREMOVE 2,5", [](Value& a) { AREMOVE(a, 2, 5); }},
      {"ASIZE -1", [](Value& a) { ASIZE(a, -1); }},
      {"AADD text pos", [](Value& a) { AADD(a, 9, "x"); }},
      {"AEVAL no block", [](Value& a) { AEVAL(a, 1); }},
      {"AEVAL text lAssign",
       [](Value& a) { AEVAL(a, Block([](Args&) { return Value(0); }), 1, 3, "yes"); }},
      {"ASORT text order", [](Value& a) { ASORT(a, Value(), Value(), "{|x, y| x > y}"); }},
      {"ASORT numeric order", [](Value& a) { ASORT(a, 1, 3, 1); }},
      {"ASORT logical order", [](Value& a) { ASORT(a, 1, 3, true); }},
      {"at 0", [](Value& a) { a.array().at(0); }},
  };
  for (const auto& c : cases) {
    Value a(Array{1, 2, 3});
    EXPECT_THROW(c.op(a), ErrorException) << c.name;
    EXPECT_EQ(show(a), "{1, 2, 3}") << c.name;
  }
  EXPECT_THROW(AADD(Value("not an array"), 1), ErrorException);
}

TEST(Arrays, ScanByValueAndBlock) {
  Value a(Array{1, "b", 3, "b"});
  // `ASCAN` returns the 1-based position of the first match, or 0.
  EXPECT_EQ(ASCAN(a, "b").intUnchecked(), 2);
  EXPECT_EQ(ASCAN(a, "b", 3).intUnchecked(), 4);
  // With start 3 and count 1 only element 3 is examined, which is 3, not "b".
  EXPECT_EQ(ASCAN(a, "b", 3, 1).intUnchecked(), 0);
  // 1.0 matches the integer 1.
  EXPECT_EQ(ASCAN(a, 1.0).intUnchecked(), 1);
  EXPECT_EQ(ASCAN(a, "bb").intUnchecked(), 0);
  int calls = 0;
  Block never([&](Args&) {
    ++calls;
    return Value(false);
  });
  EXPECT_EQ(ASCAN(a, never).intUnchecked(), 0);
  // The block ran once per element, 4 times, and on the empty array not at all.
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(ASCAN(Value(Array()), never).intUnchecked(), 0);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(ASCAN(a, 1, 99).intUnchecked(), 0);  // a start past the end finds nothing
}

// A start or count of any size clamps to the array, also beyond the integral range.
TEST(Arrays, HugeStartsAndCountsClampToTheArray) {
  Value a(Array{1, 2, 3});
  EXPECT_EQ(ASCAN(a, 3, 2, 1e19).intUnchecked(), 3);
  EXPECT_EQ(ASCAN(a, 3, -1e30, 1e30).intUnchecked(), 3);
  EXPECT_EQ(ASCAN(a, 1, 1e19).intUnchecked(), 0);
  // The fill starts at 3 and clamps its count, so only the last element becomes 0.
  AFILL(a, 0, 3, 1e300);
  ASORT(a, 1, 1e19, Block([](Args& p) { return Value(p[1] > p[2]); }));
  EXPECT_EQ(show(a), "{2, 1, 0}");
  int calls = 0;
  // A start of 1e19 lies past the end, so the block never runs.
  AEVAL(a, Block([&](Args&) { return Value(++calls); }), 1e19);
  EXPECT_EQ(calls, 0);
}

TEST(Arrays, EvalPassesPositionAndSharesLocals) {
  Value a(Array{"x", "y", "z"});
  std::string joined;
  // The block receives the element as `p[1]` and its position as `p[2]`.
  AEVAL(a, Block([&](Args& p) {
          if (p[2].toInt() > 1) joined += ",";
          joined += p[1].str();
          return Value();
        }));
  EXPECT_EQ(joined, "x,y,z");
  Value n(Array{1, 2, 3});
  // The fifth argument true stores each block result back into the array.
  AEVAL(n, Block([](Args& p) { return p[1] * Value(2); }), Value(), Value(), true);
  EXPECT_EQ(show(n), "{2, 4, 6}");
  // Without it the results are dropped and the array stays as it was.
  AEVAL(n, Block([](Args& p) { return p[1] * Value(2); }), 2, 1);
  EXPECT_EQ(show(n), "{2, 4, 6}");
}

TEST(Arrays, CloneCopiesNestedArraysAndSharesObjects) {
  Value obj = ERRORCLASS().send("new");
  Value inner(Array{1});
  Value source(Array{inner, obj});
  Value copy = ACLONE(source);
  Value copyInner = copy.array().at(1);
  // The nested array is copied, so changing the copy leaves the source's inner array unchanged.
  EXPECT_NE(copyInner.identity(), inner.identity());
  copyInner.array().at(1) = 99;
  EXPECT_EQ(inner.array().at(1).intUnchecked(), 1);
  // Objects are not copied: the clone holds the same object.
  EXPECT_EQ(copy.array().at(2).identity(), obj.identity());
  // A self-containing array is copied into a self-containing copy, not looped on.
  Value cyclic(Array{1});
  AADD(cyclic, cyclic);
  Value c2 = ACLONE(cyclic);
  EXPECT_EQ(c2.array().at(2).identity(), c2.identity());
  ASIZE(cyclic, 0);  // break the cycles so both are freed
  ASIZE(c2, 0);
}

TEST(Arrays, SortAndTail) {
  Value a(Array{3, 1, 2});
  ASORT(a);
  EXPECT_EQ(show(a), "{1, 2, 3}");
  Value s(Array{"b", "a", "c"});
  // Sorting from position 2 leaves "b" in front; "a" and "c" are already in order.
  ASORT(s, 2);
  EXPECT_EQ(show(s), "{\"b\", \"a\", \"c\"}");
  EXPECT_EQ(ATAIL(a).intUnchecked(), 3);
  EXPECT_TRUE(ATAIL(Value(Array())).isNil());
  // A block that is no ordering at all must not break the sort.
  Value many(Array::ofSize(100));
  AFILL(many, 1);
  // An always-true comparison must still keep all 100 elements.
  ASORT(many, Value(), Value(), Block([](Args&) { return Value(true); }));
  EXPECT_EQ(LEN(many).intUnchecked(), 100);
  // Mixing a number and a string has no order and raises.
  EXPECT_THROW(ASORT(Value(Array{1, "a"})), ErrorException);
}

// Sorting numerics with NaNs among them puts the numbers in order and the NaNs last, whether
// the sort orders by itself or through a block comparing with <; a scan by value finds a NaN.
TEST(Arrays, SortPutsNaNsAfterEveryNumber) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    void (*sort)(Value&);
  } cases[] = {
      {"ASORT", [](Value& a) { ASORT(a); }},
      {"ASORT with a < block",
       [](Value& a) { ASORT(a, Value(), Value(), compileBlock("{|x, y| x < y}")); }},
  };
  for (const auto& c : cases) {
    Value a(Array{nan, 3, nan, -kInf, 1, kInf, nan, 2, 1.5, 0});
    c.sort(a);
    const Array sorted = a.array();
    ASSERT_EQ(sorted.size(), 10u) << c.name;
    const Value numbers[] = {-kInf, 0, 1, 1.5, 2, 3, kInf};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
      // The non-NaN values must come first, in ascending order from -∞ to +∞.
      EXPECT_TRUE(exactEquals(sorted[static_cast<std::int64_t>(i + 1)], numbers[i]))
          << c.name << " at " << i + 1 << ": "
          << VAR2CHAR(sorted[static_cast<std::int64_t>(i + 1)]).str();
    }
    for (std::int64_t n = 8; n <= 10; ++n) {
      EXPECT_TRUE(sorted[n].isFloat() && std::isnan(sorted[n].floatUnchecked()))
          << c.name << " at " << n;
    }
    // A scan for NaN finds the first one, now at position 8.
    EXPECT_EQ(ASCAN(a, nan).intUnchecked(), 8) << c.name;
  }
}
