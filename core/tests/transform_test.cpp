/*
 * Checks TRANSFORM, which renders a number, string, logical or date through a picture made of an
 * optional @ function part and a template, against exact expected text. Each test hands a case
 * table to checkAll, which compares with same() and prints both inputs when a row fails. Decimals
 * and date format, which shape output when no template is given, are set through ScopedSetting in
 * the tests that need them. The last test requires wrong argument kinds to raise an argument error
 * naming TRANSFORM.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <rigprobe/core/core.h>
#include "stdlib_testing.h"

using namespace core;
using stdlib_testing::raisesArgumentError;
using stdlib_testing::same;

namespace {

// One row: the value, the picture given to TRANSFORM, and the text expected with its width and
// padding.
struct PictureCase {
  Value x;
  Value picture;
  const char* expected;
};

// EXPECT_TRUE rather than an assertion, so a run goes on and reports every row that fails.
void checkAll(std::initializer_list<PictureCase> cases) {
  for (const PictureCase& c : cases)
    EXPECT_TRUE(same(TRANSFORM(c.x, c.picture), Value(c.expected)))
        << stdlib_testing::show(c.x) << " with " << stdlib_testing::show(c.picture);
}

}  // namespace

// 9 and # each hold one digit, and a value with more digits than positions fills each position
// with *, as 1234 by 999 gives ***; a minus needs a position of its own, so -123 by 999 overflows.
TEST(TransformNumbers, Templates) {
  checkAll({
      {5, "999", "  5"},
      {0, "999", "  0"},
      {123, "999", "123"},
      {1234, "999", "***"},
      {-12, "999", "-12"},
      {-123, "999", "***"},  // no position left for the sign
      {12, "###", " 12"},
      {3.14159, "99.99", " 3.14"},
      {-1.5, "999.99", " -1.50"},
      {0.5, "9.99", "0.50"},
      {0.5, ".99", ".50"},
      {2.675, "9.99", "2.68"},
      {9.996, "9.99", "*.**"},  // rounding carries into a position that is not there
      {12345, "999.99", "***.**"},
      {7, "99.9", " 7.0"},
      {12, "999.", " 12."},
      {1234567, "9,999,999", "1,234,567"},
      {1234, "9,999,999", "    1,234"},
      {-1234, "99,999", "-1,234"},
      {1234.5, "99,999.99", " 1,234.50"},
      {42, "$999", "$ 42"},
      {42, "99 kg", "42 kg"},
      {std::nan(""), "99.9", "**.*"},
  });
}

TEST(TransformNumbers, WithoutTemplate) {
  // The decimals setting of 2 is why 1.5 without a template shows as 1.50.
  stdlib_testing::ScopedSetting decimals(SET_DECIMALS, 2);
  checkAll({
      {123, "", "       123"},
      {123, Value(), "       123"},
      {1.5, "", "         1.50"},
      {-7, "@B", "-7        "},
  });
}

// The function part precedes a blank: @B aligns left, @Z blanks a zero, @( puts parentheses around
// a negative, @X marks a negative with DB, @C marks a positive with CR.
TEST(TransformNumbers, Functions) {
  checkAll({
      {12, "@B 9999", "12  "},
      {-12, "@b 9999", "-12 "},
      {0, "@Z 999", "   "},
      {0.0, "@Z 9.99", "    "},
      {5, "@Z 999", "  5"},
      {-123, "@( 9999", " (123)"},
      {-1234, "@( 9999", "(1234)"},
      {123, "@( 9999", " 123"},
      {-123, "@X 9999", " 123 DB"},
      {123, "@X 9999", " 123"},
      {123, "@C 9999", " 123 CR"},
      {-123, "@C 9999", "-123"},
      {0, "@C 9999", "   0"},
      {-5, "@(B 999", "(5)  "},
      {-5, "@R 999", " -5"},  // literals are always inserted into numbers
  });
}

// For text, ! upper-cases one character and X, A, N, 9 and # copy one; with @R other template
// characters are inserted between them, without it a literal replaces the character at its
// position.
TEST(TransformText, Templates) {
  checkAll({
      {"hello", "", "hello"},
      {"hello", Value(), "hello"},
      {"hello", "@!", "HELLO"},
      {"stra\xDF"
       "e",
       "@!",
       "STRA\xDF"
       "E"},
      {"hello", "!XX", "Hel"},
      {"ab", "XXXX", "ab  "},
      {"abc", "AN9#", "abc "},
      {"123456", "@R 999-999", "123-456"},
      {"1234567890", "@R (999) 999-9999", "(123) 456-7890"},
      {"a1b2c3", "X-X-X", "a-b-c"},  // without @R a literal takes the place of a character
      {"abcd", "@R! XX-XX", "AB-CD"},
      {"abcd", "@!R XX/XX", "AB/CD"},
      {"\xE4\xF6", "!!", "\xC4\xD6"},
      {"hello", "@", "hello"},
  });
}

TEST(TransformOther, LogicalsAndDates) {
  // The date format decides the layout of a date under an empty picture; the empty date keeps that
  // layout with blanks for digits.
  stdlib_testing::ScopedSetting format(SET_DATEFORMAT, "dd.mm.yyyy");
  const Value date = stdlib_testing::day(2024, 12, 31);
  checkAll({
      {true, "", "T"},
      {false, Value(), "F"},
      {true, "Y", "Y"},
      {false, "Y", "N"},
      {true, "L", "T"},
      {false, "[L]", "[F]"},
      {date, "", "31.12.2024"},
      {date, "XX-XX-XXXX", "31-12-2024"},
      {Value::emptyDate(), "", "  .  .    "},
  });
}

TEST(TransformErrors, WrongKindsRaise) {
  const Value nil;
  const Value list = Array{1};
  // NIL, an array and a picture that is a number are refused rather than rendered.
  EXPECT_TRUE(raisesArgumentError([&] { TRANSFORM(nil, "999"); }, "TRANSFORM"));
  EXPECT_TRUE(raisesArgumentError([&] { TRANSFORM(list, ""); }, "TRANSFORM"));
  EXPECT_TRUE(raisesArgumentError([&] { TRANSFORM(1, 999); }, "TRANSFORM"));
}
