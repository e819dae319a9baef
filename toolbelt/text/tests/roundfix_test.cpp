/*
 * Checks ROUNDFIX against tables of value, decimals, expected result and whether that result is an
 * integer. A rounded value that is whole and fits a signed 64-bit integer comes back integral;
 * every other result stays floating, and a non-numeric value throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/roundfix.h>

using core::Value;

// Worked rows: 2.346 at 2 decimals rounds to 2.35 and stays floating, while 0.004 and -0.004 at 2
// decimals round to zero and so come back as the integer 0.
TEST(RoundFix, DropsSuperfluousDecimals) {
  struct Case {
    Value value, dec;
    Value expected;
    bool integral;
  } cases[] = {
      {2.346, 2, 2.35, false}, {2.5, 2, 2.5, false},       {2.0, 2, 2, true},
      {2, 2, 2, true},         {100, 0, 100, true},  // zeros before the point stay
      {100.0, 1, 100, true},   {-1.50, 1, -1.5, false},    {0.004, 2, 0, true},
      {-0.004, 2, 0, true},    {1.5e20, 2, 1.5e20, false},  // beyond 64 bits: stays floating
  };
  for (const auto& c : cases) {
    const Value r = toolbelt::ROUNDFIX(c.value, c.dec);
    EXPECT_EQ(r, c.expected) << core::VAR2CHAR(c.value).str() << " -> " << core::VAR2CHAR(r).str();
    // Each row's flag says whether the result must carry the integer kind rather than a floating
    // one, which the expected value alone does not pin down.
    EXPECT_EQ(r.isInteger(), c.integral) << core::VAR2CHAR(c.value).str();
  }
}

// Whole results come back integral at every size that 64 bits hold; fractions keep their
// significant digits at every magnitude.
TEST(RoundFix, WholeResultsAreIntegralAtEveryMagnitude) {
  // -2^63 is exactly a double and the smallest 64-bit value, so it fits and comes back integral,
  // while +2^63 is one past the largest and stays floating.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    Value value, dec;
    Value expected;
    bool integral;
  } cases[] = {
      {100000.0, 2, 100000, true},
      {1000000.0, 2, 1000000, true},
      {123456.999, 2, 123457, true},
      {2e16, 2, std::int64_t{20000000000000000}, true},
      {9.2e18, 0, std::int64_t{9200000000000000000}, true},
      {-9223372036854775808.0, 2, kMin, true},
      {9223372036854775808.0, 0, 9223372036854775808.0, false},  // 2^63 does not fit
      {1e300, 2, 1e300, false},
      {0.0001, 4, 0.0001, false},
      {0.00001, 2, 0, true},
      {1e-7, 7, 1e-7, false},
      {123456.789, 2, 123456.79, false},
      {std::int64_t{12345678901234567}, 2, std::int64_t{12345678901234567}, true},
  };
  for (const auto& c : cases) {
    const Value r = toolbelt::ROUNDFIX(c.value, c.dec);
    EXPECT_EQ(r, c.expected) << core::VAR2CHAR(c.value).str() << " -> " << core::VAR2CHAR(r).str();
    EXPECT_EQ(r.isInteger(), c.integral) << core::VAR2CHAR(c.value).str();
  }
}

// A text that looks like a number is not converted; ROUNDFIX throws core::ErrorException for it.
TEST(RoundFix, NonNumericFails) {
  EXPECT_THROW(toolbelt::ROUNDFIX("2.5", 1), core::ErrorException);
}
