#include <gtest/gtest.h>

#include <cmath>

#include "core/core.h"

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
  for (const auto& c : cases) EXPECT_EQ(c.v.typeLetter(), c.letter);
}

TEST(Value, IntegralAndFloatingStayApart) {
  Value big(std::int64_t{9007199254740993});  // not representable as a double
  EXPECT_TRUE(big.isInteger());
  EXPECT_EQ(big.intUnchecked(), 9007199254740993);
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
  for (const auto& c : cases) {
    EXPECT_EQ(exactEquals(c.a, c.b), c.equal)
        << VAR2CHAR(c.a).str() << " vs " << VAR2CHAR(c.b).str();
  }
  Array a{1}, b{1};
  EXPECT_FALSE(exactEquals(Value(a), Value(b)));
  EXPECT_TRUE(exactEquals(Value(a), Value(a)));
}

TEST(Value, OrderComparisons) {
  EXPECT_LT(Value(1), Value(1.5));
  EXPECT_LT(Value("ab"), Value("b"));
  EXPECT_LT(Value::date(1), Value::date(2));
  EXPECT_THROW(compare(Value(1), Value("1")), ErrorException);
}

TEST(Value, ArithmeticFailuresRaise) {
  EXPECT_THROW(Value(1) + Value("a"), ErrorException);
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
  for (const auto& c : cases) EXPECT_EQ(EMPTY(c.v), c.empty) << c.v.typeLetter();
  EXPECT_EQ(LEN(Value(std::string("a\0b", 3))).intUnchecked(), 3);
  EXPECT_EQ(LEN(Value(Array{1, 2})).intUnchecked(), 2);
  EXPECT_THROW(LEN(Value(1)), ErrorException);
}

TEST(Value, DeepNestingIsFreedWithoutRecursion) {
  Value outer{Array()};
  for (int i = 0; i < 1000000; ++i) outer = Value(Array{outer});
  outer = Value();  // must not overflow the stack
  SUCCEED();
}

TEST(Value, LongObjectChainIsFreedWithoutRecursion) {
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
  EXPECT_EQ((d + Value(1)).dateValue(), 2460677);
  EXPECT_EQ((d - Value(1)).dateValue(), 2460675);
  EXPECT_EQ((d - Value::date(2460670)).intUnchecked(), 6);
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
  Value out = 1;
  Value kept = "kept";
  const Value seen = callWithArgs(
      [](Args& a) {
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
  EXPECT_EQ(callWithArgs([](Args& a) { return Value(a.count()); }).toInt(), 0);
}
