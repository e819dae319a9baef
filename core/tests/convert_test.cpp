#include <gtest/gtest.h>

#include <cmath>

#include "core/core.h"

using namespace core;

TEST(Convert, Var2CharForms) {
  struct Case {
    Value v;
    const char* text;
  } cases[] = {{Value(12), "12"},     {Value(-7), "-7"},     {Value(12.5), "12.5"},
               {Value(2.0), "2.0"},   {Value("abc"), "abc"}, {Value(true), ".T."},
               {Value(false), ".F."}, {Value(), "NIL"}};
  for (const auto& c : cases) EXPECT_EQ(VAR2CHAR(c.v).str(), c.text);
}

TEST(Convert, Char2VarInvertsVar2Char) {
  Value values[] = {Value(0),      Value(-123456789012345),
                    Value(12.5),   Value(0.1),
                    Value(1e300),  Value(-2.0),
                    Value("text"), Value(std::string("a\0b", 3)),
                    Value(true),   Value(false),
                    Value(),       Value::date(2460676)};
  for (const Value& v : values) {
    Value back = CHAR2VAR(VAR2CHAR(v), VALTYPE(v));
    EXPECT_TRUE(exactEquals(back, v)) << VAR2CHAR(v).str();
    EXPECT_EQ(back.kind(), v.kind()) << VAR2CHAR(v).str();
  }
}

TEST(Convert, Char2VarNumbers) {
  EXPECT_TRUE(CHAR2VAR("12", "N").isInteger());
  EXPECT_EQ(CHAR2VAR("12.5", "N").floatUnchecked(), 12.5);
  EXPECT_THROW(CHAR2VAR("12x", "N"), ErrorException);
  EXPECT_THROW(CHAR2VAR("x", "Q"), ErrorException);
  EXPECT_THROW(CHAR2VAR("maybe", "L"), ErrorException);
}
