#include <gtest/gtest.h>

#include "core/core.h"
#include "toolbelt/roundfix.h"

using core::Value;

TEST(RoundFix, DropsSuperfluousDecimals) {
  struct Case {
    Value value, dec;
    Value expected;
    bool integral;
  } cases[] = {
      {2.346, 2, 2.35, false}, {2.5, 2, 2.5, false},       {2.0, 2, 2, true},
      {2, 2, 2, true},         {100, 0, 100, true},  // zeros before the point stay
      {100.0, 1, 100, true},   {-1.50, 1, -1.5, false},    {0.004, 2, 0, true},
      {-0.004, 2, 0, true},    {1.5e20, 2, 1.5e20, false},  // an exponent's digits are no decimals
  };
  for (const auto& c : cases) {
    const Value r = toolbelt::ROUNDFIX(c.value, c.dec);
    EXPECT_EQ(r, c.expected) << core::VAR2CHAR(c.value).str() << " -> " << core::VAR2CHAR(r).str();
    EXPECT_EQ(r.isInteger(), c.integral) << core::VAR2CHAR(c.value).str();
  }
}

TEST(RoundFix, NonNumericFails) {
  EXPECT_THROW(toolbelt::ROUNDFIX("2.5", 1), core::ErrorException);
}
