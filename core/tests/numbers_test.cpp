/*
 * Checks the number functions STR, STRZERO, VAL, ROUND, INT, ABS, MAX and MIN against tables of
 * inputs and expected results. Each table row goes through the same loop, which compares the
 * result with the expected value using stdlib_testing's same. One test runs under a scoped
 * decimals setting. The last test requires every wrong kind of argument to raise an argument error
 * that names the function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include <rigprobe/core/core.h>
#include "stdlib_testing.h"

using namespace core;
using stdlib_testing::raisesArgumentError;
using stdlib_testing::same;

namespace {

// The int64 limits test the edges: kMinInt has no positive int64 counterpart, and kMaxInt leaves
// 64 bits once ROUND carries it up.
constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();

// n is the number, and a and b are the second and third arguments, with nil standing for one that
// is left out.
struct NumberCase {
  Value n;
  Value a;
  Value b;
  Value expected;
};

}  // namespace

// An integer with no width gets 10 columns, widened to 20 when it needs more. A floating value
// adds a point and the decimals, so 1.5 gives 10+1+2 = 13 characters. A result that will not fit
// fills the width with asterisks: 9.996 at width 4 with 2 decimals rounds to 10.00, which is five
// characters, so it gives "****".
TEST(NumbersStr, WidthsDecimalsAndOverflow) {
  const Value nil;
  const NumberCase cases[] = {
      {123, nil, nil, "       123"},
      {-5, nil, nil, "        -5"},
      {0, nil, nil, "         0"},
      {1234567890, nil, nil, "1234567890"},
      {-1234567890, nil, nil, "         -1234567890"},  // needs 11: the wide width
      {kMinInt, nil, nil, "-9223372036854775808"},
      {1.5, nil, nil, "         1.50"},  // the decimals setting
      {5, nil, 2, "         5.00"},
      {123, 5, nil, "  123"},
      {123, 3, nil, "123"},
      {123456, 5, nil, "*****"},
      {-12, 2, nil, "**"},
      {123, 0, nil, "       123"},  // a width below 1 is no width
      {3.14159, 6, 2, "  3.14"},
      {3.7, 5, nil, "    4"},  // a width alone means no decimals
      {2.5, 3, 0, "  3"},
      {-2.5, 3, 0, " -3"},
      {1.005, 5, 2, " 1.01"},
      {0.125, 4, 2, "0.13"},
      {-0.001, 5, 2, " 0.00"},
      {9.996, 4, 2, "****"},
      {12, 6, 2, " 12.00"},
      {12, 3, 5, "***"},
      {12, 5, -1, "   12"},
      {123456789012345, 15, 0, "123456789012345"},
      {kMaxInt, 19, nil, "9223372036854775807"},
      {1e20, 22, 0, " 100000000000000000000"},
      {1e300, 10, nil, "**********"},
      {std::nan(""), 4, nil, "****"},
      {HUGE_VAL, nil, nil, "*************"},
  };
  for (const NumberCase& c : cases)
    EXPECT_TRUE(same(STR(c.n, c.a, c.b), c.expected)) << stdlib_testing::show(c.n);
}

TEST(NumbersStr, DefaultDecimalsFollowTheSetting) {
  // The ScopedSetting holds SET_DECIMALS at 4 only for this test. The float then takes 10+1+4 = 15
  // characters, while the integer 7 keeps its plain 10.
  stdlib_testing::ScopedSetting decimals(SET_DECIMALS, 4);
  EXPECT_TRUE(same(STR(1.5), Value("         1.5000")));
  EXPECT_TRUE(same(STR(7), Value("         7")));
}

// The sign comes before the zeros, so -5 at width 4 gives "-005". 47655.16*100 is not exactly
// 4765516 in binary, yet it must still print as 4765516 with 0 decimals.
TEST(NumbersStrzero, LeadingZeros) {
  const Value nil;
  const NumberCase cases[] = {
      {5, 3, nil, "005"},
      {-5, 4, nil, "-005"},
      {-5, 2, nil, "-5"},
      {12345, 3, nil, "***"},
      {3.5, 6, 1, "0003.5"},
      {4765516.0000000009, 7, 0, "4765516"},
      {47655.16 * 100, 7, 0, "4765516"},
      {0, 7, 0, "0000000"},
      {42, nil, nil, "0000000042"},
  };
  for (const NumberCase& c : cases)
    EXPECT_TRUE(same(STRZERO(c.n, c.a, c.b), c.expected)) << stdlib_testing::show(c.n);
}

// Only a leading number is read. An exponent or a comma ends it, so "1e3" and "1,5" both give 1. A
// sign followed by a space gives 0. Twenty digits exceed int64 and come back as the float 1e20.
TEST(NumbersVal, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    Value expected;
  } cases[] = {
      {"12", 12},
      {"12.5", 12.5},
      {"  -3", -3},
      {"\t4", 4},
      {"+7", 7},
      {"12abc", 12},
      {"12.50xyz", 12.5},
      {"12.", 12},
      {".5", 0.5},
      {"-.25", -0.25},
      {"-0.0", 0.0},
      {"1e3", 1},
      {"1,5", 1},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"- 5", 0},
      {"202401314765516", 202401314765516},
      {"-9223372036854775808", kMinInt},
      {"99999999999999999999", 1e20},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(VAL(c.text), c.expected)) << c.text;
  // -0.0 == 0.0 holds in IEEE arithmetic, so signbit is the check that VAL returns a positive
  // zero.
  EXPECT_FALSE(std::signbit(VAL("-0.0").floatUnchecked()));
}

// Halves go away from zero, even where the binary value lies just below the half, as with 1.005.
// Negative decimals round to tens or hundreds, so 1250 at -2 gives 1300. Integral input stays
// integral.
TEST(NumbersRound, HalvesAwayFromZero) {
  const Value nil;
  const NumberCase cases[] = {
      {2.346, 2, nil, 2.35},
      {2.5, 0, nil, 3.0},
      {-2.5, 0, nil, -3.0},
      {2.4999, 0, nil, 2.0},
      {1.005, 2, nil, 1.01},
      {2.675, 2, nil, 2.68},
      {-1.005, 2, nil, -1.01},
      {9.995, 2, nil, 10.0},
      {0.004, 2, nil, 0.0},
      {-0.004, 2, nil, 0.0},
      {123.456, -1, nil, 120.0},
      {0.5, nil, nil, 1.0},
      {1e300, 2, nil, 1e300},
      {7, 2, nil, 7},
      {1234, -2, nil, 1200},
      {1250, -2, nil, 1300},
      {-1250, -2, nil, -1300},
      {49, -2, nil, 0},
      {kMaxInt, -1, nil, 9.2233720368547758e18},  // leaves 64 bits: floating
  };
  for (const NumberCase& c : cases)
    EXPECT_TRUE(same(ROUND(c.n, c.a), c.expected))
        << stdlib_testing::show(c.n) << " to " << stdlib_testing::show(c.a);
  // Rounding -0.004 to 2 decimals must give +0.0 rather than -0.0.
  EXPECT_FALSE(std::signbit(ROUND(-0.004, 2).floatUnchecked()));
}

// INT(1e300) stays floating because no int64 holds it. ABS(kMinInt) likewise becomes the float
// 2^63.
TEST(NumbersIntAbs, KindsAndLimits) {
  struct Case {
    const char* name;
    std::function<Value()> call;
    Value expected;
  } cases[] = {
      {"INT floating", [] { return INT(2.7); }, 2},
      {"INT negative", [] { return INT(-2.7); }, -2},
      {"INT integral", [] { return INT(5); }, 5},
      {"INT beyond 64 bits", [] { return INT(1e300); }, 1e300},
      {"ABS integral", [] { return ABS(-3); }, 3},
      {"ABS floating", [] { return ABS(-2.5); }, 2.5},
      {"ABS most negative", [] { return ABS(kMinInt); }, 9223372036854775808.0},
      {"MAX", [] { return MAX(1, 2); }, 2},
      {"MAX mixed", [] { return MAX(2.5, 2); }, 2.5},
      {"MAX tie keeps the first", [] { return MAX(1, 1.0); }, 1},
      {"MIN", [] { return MIN(3, -1.5); }, -1.5},
      {"MIN tie keeps the first", [] { return MIN(1.0, 1); }, 1.0},
      {"MAX dates", [] { return MAX(Value::date(2460000), Value::date(2460001)); },
       Value::date(2460001)},
      {"MIN dates", [] { return MIN(Value::date(2460000), Value::date(2460001)); },
       Value::date(2460000)},
  };
  for (const auto& c : cases) EXPECT_TRUE(same(c.call(), c.expected)) << c.name;
}

TEST(NumbersErrors, WrongKindsRaise) {
  const Value nil;
  struct Case {
    const char* operation;
    std::function<void()> call;
  } cases[] = {
      {"STR", [&] { STR("1"); }},
      {"STR", [&] { STR(1, "5"); }},
      {"STR", [&] { STR(1, 5, true); }},
      {"STRZERO", [&] { STRZERO(nil, 3); }},
      {"VAL", [&] { VAL(12); }},
      {"INT", [&] { INT("1"); }},
      {"ROUND", [&] { ROUND("1", 1); }},
      {"ROUND", [&] { ROUND(1.5, "1"); }},
      {"ABS", [&] { ABS(nil); }},
      {"MAX", [&] { MAX(1, "2"); }},
      {"MIN", [&] { MIN(Value::date(1), 1); }},
      {"MAX", [&] { MAX("a", "b"); }},
  };
  // raisesArgumentError runs the call and checks that it raises an argument error naming the given
  // operation.
  for (const Case& c : cases) EXPECT_TRUE(raisesArgumentError(c.call, c.operation)) << c.operation;
}
