// JSON_PRETTY_OUT and JSON_CONDENSE_OUT.
#include <gtest/gtest.h>

#include <algorithm>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

namespace {

using core::Value;

// Each helper wraps the text in a Value, runs one layout function on it and returns the resulting
// text, so the tests compare plain strings.
std::string pretty(const std::string& s) {
  return jsonkit::JSON_PRETTY_OUT(Value(s)).string();
}
std::string condense(const std::string& s) {
  return jsonkit::JSON_CONDENSE_OUT(Value(s)).string();
}

TEST(JsonLayout, PrettyIndentsByThreeBlanksPerLevel) {
  // Every line starts with CRLF, including the first, so output begins with "\r\n". Members are
  // separated by " ," and keys are followed by " : ". A container that is a value moves to its own
  // line at the key's indent.
  EXPECT_EQ(pretty(R"({"a":1,"b":[2,3]})"),
            "\r\n{\r\n"
            "   \"a\" : 1 ,\r\n"
            "   \"b\" : \r\n"
            "   [\r\n"
            "      2 ,\r\n"
            "      3\r\n"
            "   ]\r\n"
            "}");
  // An empty container still gets one indented line between its brackets.
  EXPECT_EQ(pretty("{}"), "\r\n{\r\n   \r\n}");
  EXPECT_EQ(pretty("[1, 2]"), "\r\n[\r\n   1 ,\r\n   2\r\n]");
}

// Containers deeper than kPrettyIndentLimit levels are written condensed on a line of the
// container at the limit, so the laid-out text of deeply nested brackets stays about as long as
// the text, however deep.
TEST(JsonLayout, PrettyWritesContainersPastItsLimitCondensed) {
  // The expected text opens one bracket per level below the limit: line(level) is CRLF plus 3 *
  // level blanks, so level 2 gives "\r\n" and six blanks. The remaining part is written condensed
  // on one line, and the closers come back out from level limit - 1 down to 0.
  const int limit = jsonkit::kPrettyIndentLimit;
  auto line = [](int level) {
    return "\r\n" + std::string(3 * static_cast<std::size_t>(level), ' ');
  };
  std::string expected;
  for (int level = 0; level < limit; ++level) expected += line(level) + "[" + line(level + 1);
  expected += R"([{"a":[1,2]},3])";
  for (int level = limit - 1; level >= 0; --level) expected += line(level) + "]";
  const std::string deep = R"([{ "a" : [1, 2] }, 3])";
  EXPECT_EQ(pretty(std::string(limit, '[') + deep + std::string(limit, ']')), expected);

  const std::string brackets(100000, '[');
  // The bound allows, for each of the limit indented levels, two line breaks of at most 2 + 3 *
  // limit bytes plus one byte. The brackets past the limit may add nothing, so output length
  // cannot grow with depth.
  const std::size_t atTheLimit = limit * (2 * (2 + 3 * static_cast<std::size_t>(limit)) + 1);
  EXPECT_LE(pretty(brackets).size(), brackets.size() + atTheLimit);
}

TEST(JsonLayout, PrettyOfUnbalancedClosersIsNotIndented) {
  // Closers without openers each start a new line at level zero, and the depth never drops below
  // zero. The 1 follows the last closer directly.
  EXPECT_EQ(pretty("]]1"), "\r\n]\r\n]1");
}

TEST(JsonLayout, CondenseKeepsGapsWithoutBlanks) {
  // Whitespace between tokens, including CRLF, is dropped, the blank inside the key "a b" is kept,
  // and text after the first complete value is dropped.
  EXPECT_EQ(condense(" { \"a b\" :  1 ,\r\n \"c\" : [ true , null ] } trailing"),
            R"({"a b":1,"c":[true,null]})");
}

TEST(JsonLayout, StrayTextSurvivesCondensedAndIsDroppedPretty) {
  // The condensed layout keeps the stray xy and removes only the blank after it. The pretty layout
  // writes tokens only.
  EXPECT_EQ(condense("[1, xy 2]"), "[1, xy2]");
  EXPECT_EQ(pretty("[1, xy 2]"), "\r\n[\r\n   1 ,\r\n   2\r\n]");
}

TEST(JsonLayout, ControlBytesAreRemovedEvenInsideStrings) {
  // Bytes below 32, such as tab and newline, are removed even inside string literals.
  EXPECT_EQ(condense("[\"a\tb\nc\"]"), R"(["abc"])");
  EXPECT_EQ(pretty("[\"a\tb\"]"), "\r\n[\r\n   \"ab\"\r\n]");
}

TEST(JsonLayout, TextWithoutTokensIsOnlyCleaned) {
  // The expected text is the input with every byte below 32 removed; both layouts must give
  // exactly that when no token is found.
  for (const std::string& s : {std::string(""), std::string("  "), std::string("plain\r\nwords")}) {
    std::string cleaned;
    for (char c : s) {
      if (static_cast<unsigned char>(c) >= 32) cleaned.push_back(c);
    }
    EXPECT_EQ(pretty(s), cleaned);
    EXPECT_EQ(condense(s), cleaned);
  }
}

// Unclosed strings made of escaped quotation marks: each of those marks could begin a string
// literal, none closes; the brackets in them are tokens.
TEST(JsonLayout, UnclosedEscapedQuotesAreSkippedOnce) {
  // The text is [" followed by 100000 escaped quotation marks, and the ] is appended below. A scan
  // restarting a literal at each mark would take quadratic time here. Condensing leaves the text
  // unchanged, and the pretty layout sees an empty array.
  std::string text = "[\"";
  for (int i = 0; i < 100000; ++i) text += "\\\"";
  EXPECT_EQ(condense(text + "]"), "[" + text.substr(1) + "]");
  EXPECT_EQ(pretty(text + "]"), "\r\n[\r\n   \r\n]");
}

TEST(JsonLayout, PrettyTextReadsBackToTheSameValue) {
  // The string "x, y: z" checks that commas and colons inside literals are not laid out. Both the
  // read-back value and condensing of the pretty text must restore the original.
  const std::string text = R"({"a":[1,{"b":null,"c":"x, y: z"}],"d":{}})";
  const Value back = jsonkit::JSON_UNSERIALIZE(jsonkit::JSON_PRETTY_OUT(Value(text)));
  EXPECT_EQ(jsonkit::JSON_SERIALIZE(back).string(), text);
  EXPECT_EQ(condense(pretty(text)), text);
}

}  // namespace
