/*
 * Tests the text functions STRTRANVAR, STRTRANPOS, STRINGMAX, STRINGLIST, STRINGLINE, STRTRANAT
 * and STRSPLIT with tables of inputs and expected results. A DateFormat fixture, reused under the
 * names Placeholders and StringList, fixes dates to dd.mm.yyyy for the tests that turn dates into
 * text and restores the previous setting afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/strings.h>

using core::Value;
using namespace toolbelt;

namespace {

Value lastDayOf2024() {
  return Value::date(core::julianDay(2024, 12, 31));
}

// The date format for the life of a test.
class DateFormat : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = core::SET(core::SET_DATEFORMAT, "dd.mm.yyyy"); }
  void TearDown() override { core::SET(core::SET_DATEFORMAT, saved_); }

 private:
  Value saved_;
};

// Reduces an array of Values to plain strings so that a whole token list compares in one
// EXPECT_EQ.
std::vector<std::string> strings(const Value& array) {
  std::vector<std::string> out;
  for (const Value& v : array.array()) out.emplace_back(v.str());
  return out;
}

}  // namespace

using Placeholders = DateFormat;

// STRTRANVAR writes logicals as Ja and Nein and trims text values, while STRTRANPOS inserts them
// untrimmed. %0 and numbers with a leading zero name no value, and an inserted value is not
// scanned again, so "%2" given as the first value survives.
TEST_F(Placeholders, ValuesFillTheirNumbers) {
  struct Case {
    const char* why;
    Value result, expected;
  } cases[] = {
      {"numbers", STRTRANVAR("Datei %1 von %2", 3, 7), "Datei 3 von 7"},
      {"date and true", STRTRANVAR("Am %1: %2", lastDayOf2024(), true), "Am 31.12.2024: Ja"},
      {"false", STRTRANVAR("%1", false), "Nein"},
      {"floating and NIL", STRTRANVAR("%1/%2", 2.5, Value()), "2.5/NIL"},
      {"large and small floating", STRTRANVAR("%1 %2", 1e6, 0.0001), "1000000.0 0.0001"},
      {"trimmed", STRTRANVAR("[%1]", " x "), "[x]"},
      {"not trimmed", STRTRANPOS("[%1]", " x "), "[ x ]"},
      {"every occurrence", STRTRANVAR("%1-%1", "a"), "a-a"},
      {"no values", STRTRANVAR("%1 bleibt"), "%1 bleibt"},
      {"number beyond the values", STRTRANVAR("%1 %3", "a", "b"), "a %3"},
      {"leading zero names nothing", STRTRANVAR("%0 %01", "a"), "%0 %01"},
      {"lone percent signs", STRTRANVAR("100% %%1 %", "a"), "100% %a %"},
      {"values are not searched again", STRTRANVAR("%1 %2", "%2", "x"), "%2 x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.why;
}

// The longest placeholder number that has a value wins: with twelve values %12 takes l and %123
// becomes l followed by 3, while with two values %12 is read as %1 and a literal 2.
TEST_F(Placeholders, HighNumbersAreNotEatenByLowOnes) {
  const Value text("%12|%1|%10|%2|%123");
  EXPECT_EQ(STRTRANVAR(text, "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"),
            Value("l|a|j|b|l3"));
  EXPECT_EQ(STRTRANVAR(text, "a", "b"), Value("a2|a|a0|b|a23"));  // only %1 and %2 exist
}

TEST_F(Placeholders, TextOfAnotherKindFails) {
  EXPECT_THROW(STRTRANVAR(Value(5), "a"), core::ErrorException);
}

// Above a width of three, the text is cut to width minus three characters plus "...", so 8 gives
// five digits and the dots. At three or less it is simply cut, and a text that fits comes back
// whole.
TEST(StringMax, CutsWithEllipsisAboveThree) {
  const Value ten("0123456789");
  struct Case {
    int max;
    const char* expected;
  } cases[] = {{8, "01234..."}, {4, "0..."},        {3, "012"},        {1, "0"},
               {0, ""},         {10, "0123456789"}, {12, "0123456789"}};
  for (const auto& c : cases) EXPECT_EQ(STRINGMAX(ten, c.max), Value(c.expected)) << c.max;
}

using StringList = DateFormat;

// A NIL separator means ", ". Each value is turned into text and trimmed, and those left empty,
// such as "  ", are dropped. Logicals appear as .T. here, unlike STRTRANVAR's Ja.
TEST_F(StringList, JoinsNonEmptyTexts) {
  struct Case {
    Value result, expected;
  } cases[] = {
      {STRINGLIST(Value(), "a", "", "b"), "a, b"},
      {STRINGLIST(" / ", " x ", 5, lastDayOf2024()), "x / 5 / 31.12.2024"},
      {STRINGLIST("-", "", "a", "  ", "b", ""), "a-b"},
      {STRINGLIST(""), ""},
      {STRINGLIST("+", 1.5, true), "1.5+.T."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.expected.str();
}

// STRINGLINE cuts to the width, 40 when NIL as the 50-character row shows, then trims, then turns
// each CR LF into a space, so a break split by the cut leaves a lone CR.
TEST(StringLine, CutsThenTrimsThenJoinsLines) {
  struct Case {
    Value text, width;
    const char* expected;
  } cases[] = {
      {"Hallo\r\nWelt", Value(), "Hallo Welt"},
      {"  abc  def", 6, "abc"},      // cut to "  abc " before trimming
      {"abcd\r\nxyz", 5, "abcd\r"},  // a break cut in half stays a lone CR
      {"a\r\n\r\nb", 40, "a  b"},
      {std::string(50, 'x'), Value(), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
  };
  for (const auto& c : cases) EXPECT_EQ(STRINGLINE(c.text, c.width), Value(c.expected));
}

// Start counts occurrences from 1 and count limits the replacements, with 0 or NIL meaning no
// limit. The search ignores case, also for the bytes above 127 in the escaped row, but the
// replacement goes in exactly as given.
TEST(StrTranAt, ReplacesFromStartOccurrenceAndCount) {
  const Value abc("Abc abc ABC");
  struct Case {
    Value text, search, replace, start, count;
    const char* expected;
  } cases[] = {
      {abc, "abc", "x", Value(), Value(), "x x x"},
      {abc, "abc", "x", 2, Value(), "Abc x x"},
      {abc, "abc", "x", Value(), 1, "x abc ABC"},
      {abc, "abc", "x", 2, 1, "Abc x ABC"},
      {abc, "abc", "x", 4, Value(), "Abc abc ABC"},
      {abc, "ABC", "dEf", 0, 0, "dEf dEf dEf"},  // inserted as given
      {abc, "bc", Value(), Value(), Value(), "A a A"},
      {"aba", "a", "aa", Value(), Value(), "aabaa"},
      {"xxxx", "xx", Value(), Value(), Value(), ""},
      {"aaa", "aa", "b", Value(), Value(), "ba"},  // occurrences never overlap
      {"\xC4rger \xE4rger", "\xC4RGER", "x", Value(), Value(), "x x"},
      {abc, "", "x", Value(), Value(), "Abc abc ABC"},
      {abc, Value(), "x", Value(), Value(), "Abc abc ABC"},
      {"", "a", "x", Value(), Value(), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(STRTRANAT(c.text, c.search, c.replace, c.start, c.count), Value(c.expected))
        << c.text.str() << " / " << core::VAR2CHAR(c.search).str() << " start "
        << core::VAR2CHAR(c.start).str() << " count " << core::VAR2CHAR(c.count).str();
  }
}

TEST(StrSplit, Tokens) {
  struct Case {
    Value text, delim;
    std::vector<std::string> tokens;
  } cases[] = {
      {"a;b;;c", Value(), {"a", "b", "", "c"}},
      {"a;", Value(), {"a"}},
      {"", Value(), {}},
      {"1, 2, 3", ", ", {"1", "2", "3"}},
      {"x\r\n\r\ny", "\r\n", {"x", "", "y"}},
  };
  // A trailing delimiter adds no empty token, but an empty token between two delimiters is kept,
  // and a delimiter may be several characters long.
  for (const auto& c : cases) EXPECT_EQ(strings(STRSPLIT(c.text, c.delim)), c.tokens);
}

TEST(StrSplit, NonTextGivesANewEmptyArray) {
  // A number, NIL or even an array in place of the text gives a new empty array rather than an
  // error.
  for (const Value& x : {Value(12), Value(), Value(core::Array{"a"})}) {
    const Value result = STRSPLIT(x);
    ASSERT_TRUE(result.isArray());
    EXPECT_TRUE(result.array().empty());
  }
}
