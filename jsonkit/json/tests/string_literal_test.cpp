// String literals: every byte string survives writing and reading; \u escapes outside
// Windows-1252 become the replacement byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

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

// Plain runs are passed eight bytes at a time: every byte that needs an escape is found at every
// place in and across those blocks, in texts of every short length (DEL, 0x7f, stands as it
// is), against the byte written alone.
TEST(JsonStringLiteral, FindsTheByteToEscapeAtEveryPlace) {
  auto escapedAlone = [](unsigned char b) {
    return jsonkit::JSON_ESCAPE_STRING(Value(std::string(1, static_cast<char>(b)))).string();
  };
  for (const unsigned char special : {0x00, 0x1f, 0x22, 0x5c, 0x7f, 0x80, 0xff}) {
    for (std::size_t size = 1; size <= 19; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, 'a');
        text[at] = static_cast<char>(special);
        const std::string body = escapedAlone(special);
        const std::string expected = "\"" + std::string(at, 'a') + body.substr(1, body.size() - 2) +
                                     std::string(size - 1 - at, 'a') + "\"";
        EXPECT_EQ(jsonkit::JSON_ESCAPE_STRING(Value(text)).string(), expected)
            << "byte " << int(special) << " at " << at << " of " << size;
      }
    }
  }
}

// Long texts are written block by block after their first escape: texts of escapes and plain runs
// of every length, across many blocks, are written as each byte written alone.
TEST(JsonStringLiteral, LongTextsWithEscapesAreWrittenAsEachByteAlone) {
  std::string bodies[256];
  for (int b = 0; b < 256; ++b) {
    const std::string alone =
        jsonkit::JSON_ESCAPE_STRING(Value(std::string(1, static_cast<char>(b)))).string();
    bodies[b] = alone.substr(1, alone.size() - 2);
  }
  std::uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (const std::size_t plainEvery : {0u, 1u, 3u, 40u, 5000u}) {
    std::string text, expected = "\"";
    for (std::size_t i = 0; i < 20000; ++i) {
      const bool plain = plainEvery > 0 && next() % (plainEvery + 1) != 0;
      const unsigned char b = plain ? 'a' + next() % 26 : static_cast<unsigned char>(next() % 256);
      text.push_back(static_cast<char>(b));
      expected += bodies[b];
    }
    expected += "\"";
    EXPECT_EQ(jsonkit::JSON_ESCAPE_STRING(Value(text)).string(), expected) << plainEvery;
  }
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
