/*
 * Tests VAR2CHAR and CHAR2VAR, which turn a Value into text and back. It checks the fixed text for
 * each kind. It checks a round trip that must keep both the exact value and its kind when given
 * VALTYPE's type letter. It checks that malformed numbers, unknown type letters and unrecognised
 * logicals are refused. It checks that floating numbers are written in positional digits. The last
 * test counts the significant digits VAR2CHAR writes against std::to_chars in scientific form,
 * which is the shortest text that reads back to the same double.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <rigprobe/core/core.h>

using namespace core;

TEST(Convert, Var2CharForms) {
  struct Case {
    Value v;
    const char* text;
  } cases[] = {{Value(12), "12"},     {Value(-7), "-7"},     {Value(12.5), "12.5"},
               {Value(2.0), "2.0"},   {Value("abc"), "abc"}, {Value(true), ".T."},
               {Value(false), ".F."}, {Value(), "NIL"}};
  // Compared through str(), so each text must match byte for byte; 2.0 keeps its ".0", which keeps
  // it apart from the integer 2.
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
    // VALTYPE gives the type letter CHAR2VAR needs to read the text back; the zero byte inside
    // "a\0b" and the date check that neither text nor date loses anything on the way.
    Value back = CHAR2VAR(VAR2CHAR(v), VALTYPE(v));
    EXPECT_TRUE(exactEquals(back, v)) << VAR2CHAR(v).str();
    // The kind check catches a float that reads back as an equal integer, such as -2.0 coming back
    // as -2.
    EXPECT_EQ(back.kind(), v.kind()) << VAR2CHAR(v).str();
  }
}

TEST(Convert, Char2VarNumbers) {
  // Under "N", text without a decimal point reads as an integer and "12.5" as a float; trailing
  // junk, the unknown letter "Q" and "maybe" as a logical each raise ErrorException.
  EXPECT_TRUE(CHAR2VAR("12", "N").isInteger());
  EXPECT_EQ(CHAR2VAR("12.5", "N").floatUnchecked(), 12.5);
  EXPECT_THROW(CHAR2VAR("12x", "N"), ErrorException);
  EXPECT_THROW(CHAR2VAR("x", "Q"), ErrorException);
  EXPECT_THROW(CHAR2VAR("maybe", "L"), ErrorException);
}

// Floating numerics are written in positional digits, never with an exponent: a fraction
// with the fewest significant digits that read back to the same double, a whole value as its
// exact integer with ".0", so that it reads back floating.
TEST(Convert, Var2CharWritesFloatingNumbersPositionally) {
  struct Case {
    double d;
    const char* text;
  } cases[] = {{100000.0, "100000.0"},
               {0.0001, "0.0001"},
               {2e16, "20000000000000000.0"},
               {1e6, "1000000.0"},
               {-1e21, "-1000000000000000000000.0"},
               {1.5e-7, "0.00000015"},
               {123456789.125, "123456789.125"},
               {0.1, "0.1"},
               {-0.0, "-0.0"},
               {1e23, "99999999999999991611392.0"},
               {1152921504606846976.0, "1152921504606846976.0"},
               {-9223372036854775808.0, "-9223372036854775808.0"}};
  // 1e23 has no exact double, so the written integer is the exact value of the nearest double,
  // 99999999999999991611392, not a rounded decimal.
  for (const auto& c : cases) EXPECT_EQ(VAR2CHAR(Value(c.d)).str(), c.text);
  // Inside an array each element follows its own kind: 1e6 gets ".0", the integer 1 does not.
  EXPECT_EQ(VAR2CHAR(Value(Array{1e6, 1})).str(), "{1000000.0, 1}");
}

TEST(Convert, Var2CharOfFloatingNumbersReadsBackAtEveryMagnitude) {
  const double values[] = {std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           -1.5e300,
                           1.7976931348623157e308,
                           9007199254740993.0,
                           9223372036854775808.0,
                           1e22,
                           1e23,
                           4.35e-5,
                           -2.2250738585072014e-308,
                           0.30000000000000004};
  for (double d : values) {
    const std::string text(VAR2CHAR(Value(d)).str());
    // Any exponent letter breaks the positional rule; the text must then read back as a float
    // equal to d.
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    const Value back = CHAR2VAR(Value(text), "N");
    EXPECT_TRUE(back.isFloat()) << text;
    EXPECT_EQ(back.toDouble(), d) << text;
    // A fraction has as few significant digits as the shortest form of the double.
    if (std::fabs(d) >= 9007199254740992.0) continue;
    char shortest[64];
    const auto r =
        std::to_chars(shortest, shortest + sizeof shortest, d, std::chars_format::scientific);
    const std::string sci(shortest, r.ptr);
    // Reduces a number text to its significant digits: cut at the exponent, drop sign and point,
    // then leading and trailing zeros; "0.00000015" and "1.5e-07" both become "15". std::min
    // covers an all-zero text, where find_first_not_of gives npos.
    auto significant = [](std::string s) {
      s = s.substr(0, s.find('e'));
      std::erase_if(s, [](char c) { return c < '0' || c > '9'; });
      s.erase(0, std::min(s.find_first_not_of('0'), s.size()));
      while (!s.empty() && s.back() == '0') s.pop_back();
      return s;
    };
    EXPECT_EQ(significant(text), significant(sci)) << text;
  }
}
