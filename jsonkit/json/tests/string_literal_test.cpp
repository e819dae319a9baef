// String literals: every byte string survives writing and reading; \u escapes outside
// Windows-1252 become the replacement byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/core.h"
#include "jsonkit/json.h"

namespace {

using core::Value;

std::string allBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

TEST(JsonStringLiteral, EveryByteRoundTripsAndTheLiteralIsValidJson) {
  const std::string bytes = allBytes();
  const std::string literal = jsonkit::JSON_ESCAPE_STRING(Value(bytes)).string();
  EXPECT_EQ(jsonkit::JSON_UNESCAPE_STRING(Value(literal)).string(), bytes);
  EXPECT_TRUE(nlohmann::json::accept(literal)) << literal;
  // An independent reader sees the Windows-1252 characters: the euro sign and o with diaeresis.
  const std::string utf8 = nlohmann::json::parse(literal).get<std::string>();
  EXPECT_NE(utf8.find("\xe2\x82\xac"), std::string::npos);
  EXPECT_NE(utf8.find("\xc3\xb6"), std::string::npos);
}

TEST(JsonStringLiteral, ReadsEscapesIntoWindows1252Bytes) {
  struct Case {
    const char* name;
    std::string literal;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", R"("")", ""},
      {"simple escapes", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {"upper-case hex", R"("\u00F6\u20AC")", "\xf6\x80"},
      {"zero byte", R"("a\u0000b")", std::string("a\0b", 3)},
      {"raw bytes stay", "\"\xc3\xb6\t\"", "\xc3\xb6\t"},
      {"outside the code page", R"("\u3042")", "?"},
      {"C1 control without a byte", R"("\u0080")", "?"},
      {"surrogate pair is one character", R"("x\ud83d\ude00y")", "x?y"},
      {"lone high surrogate", R"("\ud83dz")", "?z"},
      {"lone low surrogate", R"("\ude00")", "?"},
      {"invalid escape kept", R"("\x\u12")", R"(\x\u12)"},
      {"trailing reverse solidus", "\"a\\", "a\\"},
      {"without quotation marks", "plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jsonkit::JSON_UNESCAPE_STRING(Value(c.literal)).string(), c.bytes) << c.name;
  }
  EXPECT_EQ(jsonkit::JSON_UNESCAPE_STRING(Value()).string(), "");
}

}  // namespace
