#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <rigprobe/core/core.h>
#include <rigprobe/core/files.h>
#include <rigprobe/core/tools.h>
#include "stdlib_testing.h"

using namespace core;

namespace {

std::vector<std::string> asStrings(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

}  // namespace

TEST(Tokens, DelimiterAndSkipRules) {
  struct Case {
    std::string text, delim;
    std::size_t skip;
    std::vector<std::string> tokens;
  } cases[] = {
      {"a;b;c", ";", 1, {"a", "b", "c"}},
      {"a;;b", ";", 1, {"a", "", "b"}},  // skip 1: every delimiter ends a token
      {"a;;b", ";", 0, {"a", "b"}},      // skip 0: a run is one separator
      {";;a;;", ";", 0, {"a"}},          // ... also at both ends
      {";a", ";", 1, {"", "a"}},         // a leading delimiter ends an empty token
      {"a;b;", ";", 1, {"a", "b"}},      // a trailing one opens none
      {"a;;", ";", 1, {"a", ""}},
      {";", ";", 1, {""}},
      {"", ";", 1, {}},
      {"a;;;;b", ";", 2, {"a", "", "b"}},  // at most two adjacent delimiters as one
      {"x\r\ny\r\n\r\nz\r\n", "\r\n", 1, {"x", "y", "", "z"}},
      {"a\rb\nc", "\r\n", 1, {"a\rb\nc"}},  // the delimiter counts as a whole
      {"1, 2,3", ", ", 1, {"1", "2,3"}},
      {"abc", "", 1, {"abc"}},  // an empty delimiter never matches
  };
  for (const auto& c : cases) {
    EXPECT_EQ(asStrings(tokenize(c.text, c.delim, c.skip)), c.tokens)
        << "'" << c.text << "' by '" << c.delim << "' skip " << c.skip;
  }
}

TEST(Tokens, TokenAndNumTokenAgreeWithTokenize) {
  const Value text("a;;b;c;");
  const auto all = tokenize(text.str(), ";", 1);
  ASSERT_EQ(NUMTOKEN(text, ";", 1).toInt(), static_cast<std::int64_t>(all.size()));
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(TOKEN(text, ";", Value(i + 1), 1).str(), all[i]) << i + 1;
  }
}

TEST(Tokens, Defaults) {
  const Value words("  eins  zwei drei ");
  EXPECT_EQ(NUMTOKEN(words).toInt(), 3);  // blank, any run of blanks as one
  EXPECT_EQ(TOKEN(words).str(), "eins");  // the first token
  EXPECT_EQ(TOKEN(words, Value(), 3).str(), "drei");
  EXPECT_EQ(TOKEN(words, Value(), 4).str(), "");
  EXPECT_EQ(TOKEN(words, Value(), 0).str(), "");
  EXPECT_THROW(NUMTOKEN(Value(5)), ErrorException);
}

TEST(SecToTime, TimeOfDay) {
  struct Case {
    Value seconds;
    const char* text;
  } cases[] = {{Value(0), "00:00:00"},       {Value(45296), "12:34:56"},
               {Value(3661.99), "01:01:01"},  // fractions are cut
               {Value(86399), "23:59:59"},   {Value(86400), "00:00:00"},
               {Value(-1), "23:59:59"},      {Value(10 * 86400 + 61), "00:01:01"}};
  for (const auto& c : cases) EXPECT_EQ(SECTOTIME(c.seconds).str(), c.text) << c.text;
  EXPECT_THROW(SECTOTIME(Value("12")), ErrorException);
}

TEST(SecToTime, HugeAndNonFiniteCounts) {
  // Any finite count has a time of day: the remainder of its exact value by whole days.
  EXPECT_EQ(SECTOTIME(Value(1e300)).str(), "17:36:00");
  EXPECT_EQ(SECTOTIME(Value(-1e300)).str(), "06:24:00");
  EXPECT_EQ(SECTOTIME(Value(std::numeric_limits<std::int64_t>::min())).str(), "08:29:52");
  // Infinity and NaN have none: they raise as other conversions of such numbers do.
  for (const double d :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(
        stdlib_testing::raises([d] { SECTOTIME(Value(d)); }, GenCode::Overflow, "SECTOTIME"))
        << d;
  }
}

TEST(Uuid, CreatesRandomVersion4) {
  const Value a = UUIDCREATE(), b = UUIDCREATE();
  ASSERT_EQ(a.str().size(), 16u);
  EXPECT_NE(a.str(), b.str());
  const std::string text(UUIDTOCHAR(a).str());
  EXPECT_TRUE(std::regex_match(
      text, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << text;
}

TEST(Uuid, TextOfKnownBytes) {
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes += static_cast<char>(i * 17);
  EXPECT_EQ(UUIDTOCHAR(Value(bytes)).str(), "00112233-4455-6677-8899-aabbccddeeff");
  for (const Value& bad : {Value("short"), Value(std::string(17, 'x')), Value(16), Value()}) {
    EXPECT_THROW(UUIDTOCHAR(bad), ErrorException) << VAR2CHAR(bad).str();
  }
}

TEST(ProcessInfo, GetEnv) {
  ::setenv("CORE_TOOLS_TEST_VAR", "Wert mit Blank", 1);
  EXPECT_EQ(GETENV("CORE_TOOLS_TEST_VAR").str(), "Wert mit Blank");
  ::unsetenv("CORE_TOOLS_TEST_VAR");
  EXPECT_EQ(GETENV("CORE_TOOLS_TEST_VAR").str(), "");
}

TEST(ProcessInfo, AppNameIsTheRunningProgram) {
  const std::string full(APPNAME(true).str()), name(APPNAME().str());
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(full.front(), '/');
  EXPECT_EQ(full.substr(full.size() - name.size() - 1), "/" + name);
  EXPECT_TRUE(FEXISTS(full));
  EXPECT_EQ(name, "core_tests");
  EXPECT_EQ(APPNAME(false).str(), name);
  EXPECT_THROW(APPNAME("full"), ErrorException);  // no quiet guess at what was meant
}
