/*
 * Pins down how core::Value behaves: its size and type letters, integral and floating numbers that
 * stay apart yet compare exactly, equality, emptiness and length, failing arithmetic, freeing of
 * deep structures, date arithmetic, argument packing and which C++ types construct a Value. Most
 * tests run a table of cases in a loop so each row reports on its own. The comparison tests check
 * compare, exactEquals, plainEquals and the operators on the same pairs, so that they cannot drift
 * apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

#include <rigprobe/core/core.h>

using namespace core;

TEST(Value, FitsInSixteenBytes) {
  EXPECT_LE(sizeof(Value), 16u);
}

TEST(Value, TypeLetters) {
  struct Case {
    Value v;
    char letter;
  } cases[] = {{Value(), 'U'},
               {Value("x"), 'C'},
               {Value(1), 'N'},
               {Value(1.5), 'N'},
               {Value::date(2460000), 'D'},
               {Value(true), 'L'},
               {Value(Array()), 'A'},
               {Value(Block([](Args&) { return Value(); })), 'B'},
               {ERRORCLASS(), 'O'}};
  // Integral and floating numbers share the letter N; an object from ERRORCLASS() reads O.
  for (const auto& c : cases) EXPECT_EQ(c.v.typeLetter(), c.letter);
}

TEST(Value, IntegralAndFloatingStayApart) {
  // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold, so it keeps its value
  // only if stored as integral.
  Value big(std::int64_t{9007199254740993});  // not representable as a double
  EXPECT_TRUE(big.isInteger());
  EXPECT_EQ(big.intUnchecked(), 9007199254740993);
  // Arithmetic stays integral while the exact result is an integer within 64 bits: 6 / 3 gives 2,
  // but 7 / 2 and INT64_MAX + 1 turn floating.
  EXPECT_TRUE((Value(2) + Value(3)).isInteger());
  EXPECT_TRUE((Value(2) + Value(0.5)).isFloat());
  EXPECT_TRUE((Value(6) / Value(3)).isInteger());
  EXPECT_TRUE((Value(7) / Value(2)).isFloat());
  EXPECT_TRUE((Value(std::int64_t{INT64_MAX}) + Value(1)).isFloat());  // overflow leaves 64 bits
}

TEST(Value, ExactEquality) {
  struct Case {
    Value a, b;
    bool equal;
  } cases[] = {
      {Value(1), Value(1.0), true},       {Value("abc"), Value("ABC"), false},
      {Value("abc"), Value("abc"), true}, {Value(), Value(), true},
      {Value(), Value(0), false},         {Value(std::string("a\0b", 3)), Value("a"), false},
      {Value(true), Value(true), true},   {Value::date(5), Value::date(5), true},
      {Value("1"), Value(1), false},
  };
  // Strings compare by every byte and case matters, so an embedded NUL counts; 1 equals 1.0, but a
  // string never equals a number and NIL only NIL.
  for (const auto& c : cases) {
    EXPECT_EQ(exactEquals(c.a, c.b), c.equal)
        << VAR2CHAR(c.a).str() << " vs " << VAR2CHAR(c.b).str();
  }
  Array a{1}, b{1};
  // Arrays are equal only as the same array: two arrays holding equal elements differ.
  EXPECT_FALSE(exactEquals(Value(a), Value(b)));
  EXPECT_TRUE(exactEquals(Value(a), Value(a)));
}

TEST(Value, OrderComparisons) {
  EXPECT_LT(Value(1), Value(1.5));
  EXPECT_LT(Value("ab"), Value("b"));
  EXPECT_LT(Value::date(1), Value::date(2));
  // Ordering values of different kinds raises instead of choosing an order.
  EXPECT_THROW(compare(Value(1), Value("1")), ErrorException);
}

TEST(Value, ArithmeticFailuresRaise) {
  EXPECT_THROW(Value(1) + Value("a"), ErrorException);
  // Division and modulo by zero raise, as does unary minus on a string; + on two strings
  // concatenates, and 2 to the power 10 reads back as the integral 1024.
  EXPECT_THROW(Value(1) / Value(0), ErrorException);
  EXPECT_THROW(Value(1) % Value(0), ErrorException);
  EXPECT_THROW(-Value("a"), ErrorException);
  EXPECT_EQ((Value("ab") + Value("cd")).str(), "abcd");
  EXPECT_EQ(power(Value(2), Value(10)).intUnchecked(), 1024);
}

TEST(Value, EmptyAndLen) {
  struct Case {
    Value v;
    bool empty;
  } cases[] = {{Value(), true},         {Value(""), true},
               {Value("  "), true},     {Value("a"), false},
               {Value(0), true},        {Value(0.0), true},
               {Value(2), false},       {Value(false), true},
               {Value(true), false},    {Value::emptyDate(), true},
               {Value::date(3), false}, {Value(Array()), true},
               {Value(Array{1}), false}};
  // Emptiness depends on the kind: a string of blanks, zero, false, the empty date and an array
  // without elements are all empty.
  for (const auto& c : cases) EXPECT_EQ(EMPTY(c.v), c.empty) << c.v.typeLetter();
  // LEN counts bytes, so the embedded NUL adds one; on a number it raises.
  EXPECT_EQ(LEN(Value(std::string("a\0b", 3))).intUnchecked(), 3);
  EXPECT_EQ(LEN(Value(Array{1, 2})).intUnchecked(), 2);
  EXPECT_THROW(LEN(Value(1)), ErrorException);
}

TEST(Value, DeepNestingIsFreedWithoutRecursion) {
  Value outer{Array()};
  // A million arrays, each holding the one before; dropping the outer handle must free them all
  // without a stack frame per level.
  for (int i = 0; i < 1000000; ++i) outer = Value(Array{outer});
  outer = Value();  // must not overflow the stack
  SUCCEED();
}

TEST(Value, LongObjectChainIsFreedWithoutRecursion) {
  // The same for objects linked through an instance variable: each link holds the previous head,
  // so releasing head frees a chain a million long.
  Value cls = defineClass("ChainLink", [](ClassBuilder& c) { c.var("next"); });
  Value head;
  for (int i = 0; i < 1000000; ++i) {
    Value link = cls.send("new");
    link.set("next", head);
    head = link;
  }
  head = Value();
  SUCCEED();
}

TEST(Value, DateArithmeticStaysInRange) {
  Value d = Value::date(2460676);
  // Dates are day numbers: adding or subtracting a number shifts by days, and a date minus a date
  // is the integral day count, 2460676 - 2460670 = 6.
  EXPECT_EQ((d + Value(1)).dateValue(), 2460677);
  EXPECT_EQ((d - Value(1)).dateValue(), 2460675);
  EXPECT_EQ((d - Value::date(2460670)).intUnchecked(), 6);
  // Offsets that leave the day range, and NaN, raise instead of wrapping; the empty date takes no
  // arithmetic at all.
  for (const Value& huge :
       {Value(INT64_MAX), Value(INT64_MIN), Value(1e300), Value(std::nan(""))}) {
    EXPECT_THROW(d + huge, ErrorException);
    EXPECT_THROW(d - huge, ErrorException);
  }
  EXPECT_THROW(Value::emptyDate() + Value(1), ErrorException);
}

// The public packing of C++ arguments behaves like the cells of a send: copies are the callee's
// own, ref() cells are the caller's, and a position not supplied reads NIL and is assignable.
TEST(Value, CallWithArgsPacksTheCellsOfOneCall) {
  // out goes in through ref, so the callee's assignment to a[2] reaches it, while kept goes by
  // copy and keeps its text.
  Value out = 1;
  Value kept = "kept";
  const Value seen = callWithArgs(
      [](Args& a) {
        // Read before any assignment: the count is 2 for two arguments, and position 3, never
        // supplied, reads NIL.
        const Value before = Array{a.count(), a.get(1), a.get(2), a.get(3)};
        a[1] = "changed";
        a[2] = 42;
        a[3] = "spare";
        return before;
      },
      kept, ref(out));
  EXPECT_EQ(VAR2CHAR(seen).str(), "{2, \"kept\", 1, NIL}");
  EXPECT_EQ(kept.str(), "kept");
  EXPECT_EQ(out.toInt(), 42);
  // A call with no arguments counts zero.
  EXPECT_EQ(callWithArgs([](Args& a) { return Value(a.count()); }).toInt(), 0);
}

// Integral and floating numerics compare by their exact values, also where a double cannot
// hold every integer: equality and the order comparisons agree.
TEST(Value, IntegralAndFloatingCompareExactly) {
  // Near 2^53 and 2^63 a double rounds, so converting one side to the other's type would lose
  // order: kMax, 2^63 - 1, converts to exactly 2^63, yet must compare below it.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    Value a, b;
    int order;  // sign of a compared with b
  } cases[] = {
      {Value(std::int64_t{9007199254740993}), Value(9007199254740992.0), 1},
      {Value(std::int64_t{9007199254740992}), Value(9007199254740992.0), 0},
      {Value(std::int64_t{-9007199254740993}), Value(-9007199254740992.0), -1},
      {Value(kMax), Value(9223372036854775808.0), -1},  // 2^63 lies beyond every integral
      {Value(kMin), Value(-9223372036854775808.0), 0},
      {Value(kMin), Value(-9223372036854777856.0), 1},
      {Value(kMax - 1), Value(9223372036854774784.0), 1},
      {Value(3), Value(2.5), 1},
      {Value(-3), Value(-2.5), -1},
      {Value(-2), Value(-2.5), 1},
      {Value(0), Value(-0.0), 0},
      {Value(1), Value(1e300), -1},
      {Value(1), Value(-std::numeric_limits<double>::infinity()), 1},
  };
  // Each pair is checked both ways round and through every equality and ordering entry point, so
  // all must give the same answer.
  for (const auto& c : cases) {
    const std::string what = VAR2CHAR(c.a).string() + " vs " + VAR2CHAR(c.b).string();
    EXPECT_EQ(compare(c.a, c.b), c.order) << what;
    EXPECT_EQ(compare(c.b, c.a), -c.order) << what;
    EXPECT_EQ(exactEquals(c.a, c.b), c.order == 0) << what;
    EXPECT_EQ(exactEquals(c.b, c.a), c.order == 0) << what;
    EXPECT_EQ(plainEquals(c.a, c.b), c.order == 0) << what;
    EXPECT_EQ(c.a < c.b, c.order < 0) << what;
    EXPECT_EQ(c.a > c.b, c.order > 0) << what;
  }
}

// NaN has one place in the order: after every number, infinity included, and equal to every
// NaN. Equality agrees with the order, so a scan finds the NaN a sort put last.
TEST(Value, NaNStandsAfterEveryNumber) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // A negated NaN and a NaN with another payload still count as this same NaN.
  const Value nan(std::numeric_limits<double>::quiet_NaN());
  struct Case {
    Value other;
    int order;  // sign of NaN compared with other
  } cases[] = {
      {Value(1), 1},
      {Value(-1.5), 1},
      {Value(std::numeric_limits<std::int64_t>::max()), 1},
      {Value(std::numeric_limits<std::int64_t>::min()), 1},
      {Value(std::numeric_limits<double>::max()), 1},
      {Value(kInf), 1},
      {Value(-kInf), 1},
      {nan, 0},
      {Value(-std::numeric_limits<double>::quiet_NaN()), 0},
      {Value(std::nan("7")), 0},
  };
  for (const auto& c : cases) {
    const std::string what = "NaN vs " + VAR2CHAR(c.other).string();
    EXPECT_EQ(compare(nan, c.other), c.order) << what;
    EXPECT_EQ(compare(c.other, nan), -c.order) << what;
    EXPECT_EQ(exactEquals(nan, c.other), c.order == 0) << what;
    EXPECT_EQ(exactEquals(c.other, nan), c.order == 0) << what;
    EXPECT_EQ(plainEquals(nan, c.other), c.order == 0) << what;
    EXPECT_EQ(nan < c.other, c.order < 0) << what;
    // Both operator directions are checked because under IEEE rules every comparison with NaN is
    // false, which would break this order.
    EXPECT_EQ(nan >= c.other, c.order >= 0) << what;
    EXPECT_EQ(c.other<nan, c.order> 0) << what;
    EXPECT_EQ(c.other <= nan, c.order >= 0) << what;
  }
}

// compare() is a strict weak order over numerics with NaN among them: < is irreflexive and
// transitive, and "neither below the other" is transitive too, as sorting needs.
TEST(Value, NumericOrderWithNaNIsStrictWeak) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Integral and floating twins, 1 and 1.0, 0 and -0.0, both infinities and NaNs of both signs, so
  // every tie across kinds is exercised.
  const Value values[] = {Value(std::nan("")),  Value(-kInf),     Value(1),    Value(1.0),
                          Value(2.5),           Value(kInf),      Value(-0.0), Value(0),
                          Value(-std::nan("")), Value(INT64_MAX), Value(3)};
  // less and same are built only from compare, as a sort would use it.
  const auto less = [](const Value& x, const Value& y) { return compare(x, y) < 0; };
  const auto same = [&](const Value& x, const Value& y) { return !less(x, y) && !less(y, x); };
  for (const Value& a : values) {
    EXPECT_FALSE(less(a, a)) << VAR2CHAR(a).str();
    for (const Value& b : values) {
      for (const Value& c : values) {
        const std::string what =
            VAR2CHAR(a).string() + ", " + VAR2CHAR(b).string() + ", " + VAR2CHAR(c).string();
        // Every triple is checked, 11 cubed = 1331 of them, for transitivity of < and of
        // equivalence.
        EXPECT_TRUE(!(less(a, b) && less(b, c)) || less(a, c)) << what;
        EXPECT_TRUE(!(same(a, b) && same(b, c)) || same(a, c)) << what;
      }
    }
  }
}

// Constructors take what a C++ value means or do not compile: a character is a one-byte
// string, an unsigned value beyond the integral range becomes floating like an overflowing
// sum does, and nothing else turns into a logical on its way.
static_assert(!std::is_constructible_v<Value, int*>);
// Pointers and nullptr are refused, since C++ would otherwise turn them into bool and so into a
// logical.
static_assert(!std::is_constructible_v<Value, const Value*>);
static_assert(!std::is_constructible_v<Value, std::nullptr_t>);
// Wide and Unicode character types are refused; only plain char becomes a one-byte string.
static_assert(!std::is_constructible_v<Value, wchar_t>);
static_assert(!std::is_constructible_v<Value, char16_t>);
static_assert(!std::is_constructible_v<Value, char32_t>);
static_assert(!std::is_constructible_v<Value, char8_t>);
static_assert(!std::is_constructible_v<Value, Kind>);
static_assert(!std::is_constructible_v<Value, MethodFlag>);
static_assert(std::is_constructible_v<Value, bool>);
static_assert(std::is_constructible_v<Value, char>);
// Unsigned 64-bit types are accepted; values above INT64_MAX are covered below.
static_assert(std::is_constructible_v<Value, std::uint64_t>);
static_assert(std::is_constructible_v<Value, std::size_t>);

TEST(Value, ConstructorsKeepTheMeaningOfTheirArgument) {
  const Value x('x');
  ASSERT_TRUE(x.isString());
  EXPECT_EQ(x.str(), "x");
  EXPECT_EQ(Value('\0').str(), std::string_view("\0", 1));
  EXPECT_TRUE(Value(true).isLogical());
  // signed and unsigned char are numbers, not strings: -5 stays integral and 200 is not read as
  // negative.
  EXPECT_TRUE(Value(static_cast<signed char>(-5)).isInteger());
  EXPECT_EQ(Value(static_cast<unsigned char>(200)).intUnchecked(), 200);

  // INT64_MAX taken as unsigned is the largest value kept integral; one above it and UINT64_MAX
  // become floating and still order above INT64_MAX.
  constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();
  EXPECT_TRUE(Value(kLimit).isInteger());
  EXPECT_EQ(Value(kLimit).intUnchecked(), std::numeric_limits<std::int64_t>::max());
  for (std::uint64_t big : {kLimit + 1, std::numeric_limits<std::uint64_t>::max()}) {
    const Value v(big);
    ASSERT_TRUE(v.isFloat()) << big;
    EXPECT_EQ(v.floatUnchecked(), static_cast<double>(big));
    EXPECT_GT(v, Value(std::numeric_limits<std::int64_t>::max()));
  }
}
