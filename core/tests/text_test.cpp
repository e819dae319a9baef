/*
 * Tests the text functions: substrings, searches, replacement, trimming, case mapping, making and
 * padding texts, and the errors raised on wrong arguments. checkAll runs each case's call and
 * compares the result with same(), so kind must match as well as value: AT has to answer integral
 * 2, not 2.0. Positions are 1-based throughout, and a zero byte inside a text is kept like any
 * other byte. Errors are checked as ErrorException objects carrying a generic code, the operation
 * name and the arguments.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include <rigprobe/core/core.h>
#include "stdlib_testing.h"

using namespace core;
using stdlib_testing::raises;
using stdlib_testing::raisesArgumentError;
using stdlib_testing::same;

namespace {

struct TextCase {
  const char* name;
  // The call is deferred so that checkAll runs it inside its own expectation, with the case name
  // attached.
  std::function<Value()> call;
  Value expected;
};

void checkAll(std::initializer_list<TextCase> cases) {
  for (const TextCase& c : cases) EXPECT_TRUE(same(c.call(), c.expected)) << c.name;
}

}  // namespace

TEST(TextSubstr, PositionsAndLengths) {
  const Value s("abcdef");
  // On "abcdef" of length 6: start 0 reads as 1, and -2 counts from the end to start 5, giving
  // "ef". A start of -10 clamps to the front, 2.9 truncates to 2, and lengths clamp to what is
  // left, so (5, 100) gives "ef". A negative length gives the empty text.
  checkAll({
      {"middle", [&] { return SUBSTR(s, 2, 3); }, Value("bcd")},
      {"to the end", [&] { return SUBSTR(s, 2); }, Value("bcdef")},
      {"last byte", [&] { return SUBSTR(s, 6); }, Value("f")},
      {"past the end", [&] { return SUBSTR(s, 7); }, Value("")},
      {"far past the end", [&] { return SUBSTR(s, 1000000, 2); }, Value("")},
      {"start 0 reads as 1", [&] { return SUBSTR(s, 0, 2); }, Value("ab")},
      {"negative from the end", [&] { return SUBSTR(s, -2); }, Value("ef")},
      {"negative with length", [&] { return SUBSTR(s, -3, 1); }, Value("d")},
      {"negative beyond the front", [&] { return SUBSTR(s, -10, 2); }, Value("ab")},
      {"length beyond the end", [&] { return SUBSTR(s, 5, 100); }, Value("ef")},
      {"negative length", [&] { return SUBSTR(s, 2, -1); }, Value("")},
      {"floating start truncated", [&] { return SUBSTR(s, 2.9, 1); }, Value("b")},
      {"huge floating length", [&] { return SUBSTR(s, 3, 1e300); }, Value("cdef")},
      {"empty text", [&] { return SUBSTR("", 1); }, Value("")},
      {"zero bytes kept", [&] { return SUBSTR(std::string("a\0b", 3), 2, 1); },
       Value(std::string(1, '\0'))},
  });
}

TEST(TextLeftRight, Ends) {
  const Value s("abc");
  // Counts are clamped to 0 through the text's length, so 9 gives all of "abc" and any negative
  // count gives "".
  checkAll({
      {"LEFT part", [&] { return LEFT(s, 2); }, Value("ab")},
      {"LEFT all", [&] { return LEFT(s, 3); }, Value("abc")},
      {"LEFT more than all", [&] { return LEFT(s, 9); }, Value("abc")},
      {"LEFT zero", [&] { return LEFT(s, 0); }, Value("")},
      {"LEFT negative", [&] { return LEFT(s, -1); }, Value("")},
      {"RIGHT part", [&] { return RIGHT(s, 2); }, Value("bc")},
      {"RIGHT more than all", [&] { return RIGHT(s, 9); }, Value("abc")},
      {"RIGHT zero", [&] { return RIGHT(s, 0); }, Value("")},
      {"RIGHT negative", [&] { return RIGHT(s, -5); }, Value("")},
  });
}

TEST(TextSearch, AtAndRat) {
  // AT answers the 1-based position of the first match at or after the start, or 0 if there is
  // none. A start of 0 or below searches from the front, and an empty pattern always answers 0. In
  // "abaabab" a match of "aba" starts at 1 and fails at the fourth byte, while the real match
  // starts at 4 inside that attempt. RAT answers where the last match begins, so "ab" in "abab"
  // gives 3.
  checkAll({
      {"AT first", [] { return AT("b", "abcb"); }, Value(2)},
      {"AT from a start", [] { return AT("b", "abcb", 3); }, Value(4)},
      {"AT start on the match", [] { return AT("b", "abcb", 4); }, Value(4)},
      {"AT start past the end", [] { return AT("b", "abcb", 5); }, Value(0)},
      {"AT start 0", [] { return AT("b", "abcb", 0); }, Value(2)},
      {"AT negative start", [] { return AT("b", "abcb", -3); }, Value(2)},
      {"AT missing", [] { return AT("x", "abc"); }, Value(0)},
      {"AT empty pattern", [] { return AT("", "abc"); }, Value(0)},
      {"AT pattern longer than text", [] { return AT("abcd", "abc"); }, Value(0)},
      {"AT after a partial match", [] { return AT("aab", "aaab"); }, Value(2)},
      {"AT needs the border", [] { return AT("abab", "abaabab"); }, Value(4)},
      {"AT case matters", [] { return AT("B", "abc"); }, Value(0)},
      {"AT high bytes", [] { return AT("\xF6", "K\xF6ln"); }, Value(2)},
      {"RAT last", [] { return RAT("b", "abcb"); }, Value(4)},
      {"RAT longer pattern", [] { return RAT("ab", "abab"); }, Value(3)},
      {"RAT missing", [] { return RAT("x", "abc"); }, Value(0)},
      {"RAT empty pattern", [] { return RAT("", "abc"); }, Value(0)},
  });
}

// The search must find what a plain search finds, on texts rich in partial matches.
TEST(TextSearch, AgreesWithPlainSearch) {
  // A fixed seed makes the 3000 cases the same on every run.
  std::mt19937 random(7);
  auto word = [&](std::size_t maxLen) {
    // Texts of length 0 to maxLen drawn from two letters only, so partial matches are frequent.
    std::string s(random() % (maxLen + 1), 'a');
    for (char& c : s) c = static_cast<char>('a' + random() % 2);
    return s;
  };
  for (int i = 0; i < 3000; ++i) {
    const std::string text = word(24);
    const std::string pattern = word(5);
    // The text is at most 24 bytes, so starts up to 25 also reach past its end.
    const std::size_t from = random() % 26;
    // An empty pattern is expected to find nothing, matching AT. std::string::find would answer
    // `from` instead.
    const std::size_t plain = pattern.empty() ? std::string::npos : text.find(pattern, from);
    // Converts the 0-based index to AT's 1-based position and npos to 0. For example, find
    // returning 3 expects 4.
    const std::int64_t expected = plain == std::string::npos ? 0 : plain + 1;
    ASSERT_TRUE(same(AT(pattern, text, static_cast<std::int64_t>(from) + 1), Value(expected)))
        << "'" << pattern << "' in '" << text << "' from " << from + 1;
    // CONTAINS(pattern, text) is true only for a non-empty pattern that occurs in text.
    ASSERT_EQ(CONTAINS(pattern, text), !pattern.empty() && text.find(pattern) != std::string::npos);
  }
}

TEST(TextStrtran, OccurrencesAndCounts) {
  const Value s("a-b-c-d");
  // The fourth argument is the occurrence to begin at and the fifth is how many to replace. In
  // "a-b-c-d", starting at the second of three dashes replaces the second and third, giving
  // "a-b+c+d". After a match the search resumes past it: "aa" in "aaa" matches at 1, and the lone
  // "a" left gives "ba".
  checkAll({
      {"every occurrence", [&] { return STRTRAN(s, "-", "+"); }, Value("a+b+c+d")},
      {"replacement NIL removes", [&] { return STRTRAN(s, "-"); }, Value("abcd")},
      {"from the second", [&] { return STRTRAN(s, "-", "+", 2); }, Value("a-b+c+d")},
      {"one replacement", [&] { return STRTRAN(s, "-", "+", Value(), 1); }, Value("a+b-c-d")},
      {"second only", [&] { return STRTRAN(s, "-", "+", 2, 1); }, Value("a-b+c-d")},
      {"count beyond the occurrences", [&] { return STRTRAN(s, "-", "+", 3, 9); },
       Value("a-b-c+d")},
      {"start beyond the occurrences", [&] { return STRTRAN(s, "-", "+", 4); }, Value(s)},
      {"start 0 reads as 1", [&] { return STRTRAN(s, "-", "+", 0, 1); }, Value("a+b-c-d")},
      {"count 0 replaces nothing", [&] { return STRTRAN(s, "-", "+", 1, 0); }, Value(s)},
      {"empty search", [&] { return STRTRAN(s, "", "+"); }, Value(s)},
      {"not found", [&] { return STRTRAN(s, "x", "+"); }, Value(s)},
      {"longer replacement", [] { return STRTRAN("ab", "b", "xyz"); }, Value("axyz")},
      {"occurrences do not overlap", [] { return STRTRAN("aaa", "aa", "b"); }, Value("ba")},
      {"replacement is not searched again", [] { return STRTRAN("aa", "a", "aa"); }, Value("aaaa")},
      {"whole text", [] { return STRTRAN("abc", "abc", ""); }, Value("")},
      {"line breaks", [] { return STRTRAN("a\r\nb\r\n", "\r\n", "|"); }, Value("a|b|")},
  });
}

TEST(TextTrim, BlanksOnly) {
  const Value s("  a b  ");
  // Only spaces are removed. TRIM and RTRIM both cut the right end.
  checkAll({
      {"ALLTRIM", [&] { return ALLTRIM(s); }, Value("a b")},
      {"LTRIM", [&] { return LTRIM(s); }, Value("a b  ")},
      {"TRIM", [&] { return TRIM(s); }, Value("  a b")},
      {"RTRIM", [&] { return RTRIM(s); }, Value("  a b")},
      {"all blanks", [] { return ALLTRIM("    "); }, Value("")},
      {"empty", [] { return TRIM(""); }, Value("")},
      {"tabs and line breaks stay", [] { return ALLTRIM("\t a\r\n"); }, Value("\t a\r\n")},
  });
}

TEST(TextCase, Windows1252Letters) {
  struct Pair {
    unsigned char capital, small;
  } pairs[] = {{'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xC4, 0xE4}, {0xD6, 0xF6}, {0xDC, 0xFC},
               {0xDE, 0xFE}, {0xD8, 0xF8}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
  // In each pair, upperByte maps the small byte to the capital and keeps the capital. lowerByte
  // does the reverse and keeps the small byte.
  for (const Pair& p : pairs) {
    EXPECT_EQ(upperByte(p.small), p.capital) << int(p.small);
    EXPECT_EQ(upperByte(p.capital), p.capital) << int(p.capital);
    EXPECT_EQ(lowerByte(p.capital), p.small) << int(p.capital);
    EXPECT_EQ(lowerByte(p.small), p.small) << int(p.small);
  }
  // Signs and letters without a single-byte partner.
  const unsigned char unchanged[] = {'1',  '@',  '[',  '`',  '{',  0xD7,
                                     0xF7, 0xDF, 0xB5, 0xAA, 0x80, 0};
  // These bytes map to themselves under both functions. They include the signs next to the ASCII
  // letter ranges and a zero byte.
  for (unsigned char b : unchanged) {
    EXPECT_EQ(upperByte(b), b) << int(b);
    EXPECT_EQ(lowerByte(b), b) << int(b);
  }
}

TEST(TextCase, WholeStrings) {
  checkAll({
      {"UPPER",
       [] {
         // The literal is split because a hex escape runs on through following hex digits, so
         // "\xDFe" would read as a single escape.
         return UPPER(
             "Stra\xDF"
             "e \xF6l 1");
       },
       Value("STRA\xDF"
             "E \xD6L 1")},
      {"LOWER", [] { return LOWER("K\xD6LN \x8A"); }, Value("k\xF6ln \x9A")},
      {"zero bytes kept", [] { return UPPER(std::string("a\0b", 3)); },
       Value(std::string("A\0B", 3))},
  });
}

TEST(TextMake, SpaceReplicateChrAsc) {
  // Zero and negative counts give the empty text. REPLICATE of "" with 1e15 gives "" without
  // raising, since the result is empty. CHR takes its number modulo 256, so 321 gives "A". ASC of
  // "" gives 0.
  checkAll({
      {"SPACE", [] { return SPACE(3); }, Value("   ")},
      {"SPACE 0", [] { return SPACE(0); }, Value("")},
      {"SPACE negative", [] { return SPACE(-4); }, Value("")},
      {"REPLICATE", [] { return REPLICATE("ab", 3); }, Value("ababab")},
      {"REPLICATE 0", [] { return REPLICATE("ab", 0); }, Value("")},
      {"REPLICATE empty", [] { return REPLICATE("", 1e15); }, Value("")},
      {"CHR", [] { return CHR(65); }, Value("A")},
      {"CHR high", [] { return CHR(246); }, Value("\xF6")},
      {"CHR modulo 256", [] { return CHR(256 + 65); }, Value("A")},
      {"CHR 0", [] { return CHR(0); }, Value(std::string(1, '\0'))},
      {"ASC", [] { return ASC("AB"); }, Value(65)},
      {"ASC high byte", [] { return ASC("\xF6"); }, Value(246)},
      {"ASC empty", [] { return ASC(""); }, Value(0)},
  });
}

TEST(TextMake, RefusesTextsBeyondTheLimit) {
  // Results longer than the limit raise Overflow, not an argument error, under the function's own
  // name. The limit is on the result's length: SPACE(1e15) raises while REPLICATE("", 1e15) does
  // not.
  EXPECT_TRUE(raises([] { SPACE(1e15); }, GenCode::Overflow, "SPACE"));
  EXPECT_TRUE(
      raises([] { REPLICATE("ab", std::int64_t{1} << 62); }, GenCode::Overflow, "REPLICATE"));
  EXPECT_TRUE(raises([] { PADR("a", 1e18); }, GenCode::Overflow, "PADR"));
}

TEST(TextPad, WidthsFillsAndKinds) {
  // The date format is fixed so the date case does not depend on other tests.
  stdlib_testing::ScopedSetting format(SET_DATEFORMAT, "dd.mm.yyyy");
  // PADC puts the odd blank on the right: width 5 around "ab" leaves 3 blanks, 1 before and 2
  // after. Both PADR and PADL cut long texts to their first bytes. Only the first fill byte is
  // used, and an empty fill pads with blanks. Numbers and dates are padded as their text; here 1.5
  // shows as "1.50".
  checkAll({
      {"PADR", [] { return PADR("ab", 4); }, Value("ab  ")},
      {"PADL", [] { return PADL("ab", 4); }, Value("  ab")},
      {"PADC even", [] { return PADC("ab", 6); }, Value("  ab  ")},
      {"PADC odd", [] { return PADC("ab", 5); }, Value(" ab  ")},
      {"fill byte", [] { return PADL("7", 3, "0"); }, Value("007")},
      {"first fill byte only", [] { return PADR("a", 3, "xy"); }, Value("axx")},
      {"empty fill is a blank", [] { return PADR("a", 2, ""); }, Value("a ")},
      {"PADR cuts", [] { return PADR("abcdef", 3); }, Value("abc")},
      {"PADL cuts the same way", [] { return PADL("abcdef", 3); }, Value("abc")},
      {"width 0", [] { return PADC("abc", 0); }, Value("")},
      {"integral", [] { return PADL(42, 5); }, Value("   42")},
      {"negative", [] { return PADR(-42, 4, "."); }, Value("-42.")},
      {"floating", [] { return PADR(1.5, 6); }, Value("1.50  ")},
      {"date", [] { return PADR(stdlib_testing::day(2024, 12, 31), 11); }, Value("31.12.2024 ")},
  });
}

TEST(TextContains, SubstringTest) {
  struct Case {
    const char* x;
    const char* c;
    bool expected;
  } cases[] = {{".", "2.50", true},  {"2.5", "2.50", true}, {"x", "2.50", false},
               {"abc", "ab", false}, {"", "abc", false},    {"A", "abc", false},
               {"abc", "abc", true}};
  // Case matters, and an empty x is contained in nothing.
  for (const Case& c : cases) EXPECT_EQ(CONTAINS(c.x, c.c), c.expected) << c.x << " $ " << c.c;
}

TEST(TextErrors, WrongKindsRaise) {
  const Value nil;
  const Value list = Array{1};
  struct Case {
    const char* operation;
    std::function<void()> call;
  } cases[] = {
      {"SUBSTR", [&] { SUBSTR(1, 1); }},
      {"SUBSTR", [&] { SUBSTR("a", nil); }},
      {"SUBSTR", [&] { SUBSTR("a", 1, "2"); }},
      {"LEFT", [&] { LEFT("a", "b"); }},
      {"RIGHT", [&] { RIGHT(nil, 1); }},
      {"AT", [&] { AT(1, "a"); }},
      {"AT", [&] { AT("a", "b", "c"); }},
      {"RAT", [&] { RAT("a", list); }},
      {"STRTRAN", [&] { STRTRAN("a", 1); }},
      {"STRTRAN", [&] { STRTRAN("a", "a", 1); }},
      {"STRTRAN", [&] { STRTRAN("a", "a", "b", "1"); }},
      {"ALLTRIM", [&] { ALLTRIM(nil); }},
      {"LTRIM", [&] { LTRIM(1); }},
      {"TRIM", [&] { TRIM(true); }},
      {"RTRIM", [&] { RTRIM(list); }},
      {"UPPER", [&] { UPPER(nil); }},
      {"LOWER", [&] { LOWER(1); }},
      {"SPACE", [&] { SPACE("3"); }},
      {"REPLICATE", [&] { REPLICATE(1, 2); }},
      {"CHR", [&] { CHR("A"); }},
      {"ASC", [&] { ASC(65); }},
      {"PADR", [&] { PADR(true, 3); }},
      {"PADL", [&] { PADL("a", nil); }},
      {"PADC", [&] { PADC("a", 3, 0); }},
      {"$", [&] { CONTAINS(1, "1"); }},
  };
  // Each function refuses a wrong kind with an argument error named after it; CONTAINS reports as
  // "$". An explicit nil is refused wherever a number or text is required.
  for (const Case& c : cases) EXPECT_TRUE(raisesArgumentError(c.call, c.operation)) << c.operation;
}

TEST(TextErrors, ErrorCarriesTheArguments) {
  try {
    SUBSTR(5, "x");
    FAIL() << "nothing raised";
  } catch (const ErrorException& e) {
    // The error's "args" array holds the call's arguments in order, at 1-based positions, each
    // keeping its kind.
    const Value args = e.error().get("args");
    ASSERT_TRUE(args.isArray());
    EXPECT_TRUE(same(args.array().at(1), Value(5)));
    EXPECT_TRUE(same(args.array().at(2), Value("x")));
  }
}
