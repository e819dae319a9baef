// Strict validation: what RFC 8259 accepts, and where and why the first fault of a text is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include <rigprobe/jsonkit/validate.h>

namespace {

using namespace std::string_literals;

// One text and its expected verdict: line and column are 1-based, and a line of 0 means the text
// must be valid; reason is a fragment that must appear somewhere in the reported reason.
struct Case {
  const char* name;
  std::string text;
  std::size_t line = 0, column = 0;  // 0: the text is valid
  const char* reason = "";           // a part of the expected reason
};

// A valid verdict must also carry an empty reason; its position and reason are printed on failure
// to help locate a wrong rejection. A fault must match line and column exactly, while the reason
// is matched only by substring, so the wording may grow.
void expectVerdict(const Case& c) {
  const jsonkit::JsonValidation v = jsonkit::JSON_VALIDATE(c.text);
  if (c.line == 0) {
    EXPECT_TRUE(v.valid) << c.name << ": " << v.line << ":" << v.column << ": " << v.reason;
    EXPECT_STREQ(v.reason, "") << c.name;
    return;
  }
  EXPECT_FALSE(v.valid) << c.name;
  EXPECT_EQ(v.line, c.line) << c.name;
  EXPECT_EQ(v.column, c.column) << c.name;
  EXPECT_NE(std::string(v.reason).find(c.reason), std::string::npos) << c.name << ": " << v.reason;
}

// Besides the plain grammar, these cases pin the edges a strict validator might wrongly refuse:
// DEL unescaped, repeated keys, huge integers, lone surrogate escapes and the smallest and largest
// UTF-8 sequence of each length.
TEST(JsonValidate, AcceptsWhatRfc8259Allows) {
  const Case cases[] = {
      {"number at the top", "42"},
      {"string at the top", "\"abc\""},
      {"literals at the top", " true "},
      {"null", "null"},
      {"blanks of all four kinds around", " \t\r\n[1]\r\n\t "},
      {"empty containers", "[{},[],{\"\":[]}]"},
      {"nested object", "{\"a\":1,\"b\":[2,3],\"c\":{\"d\":null}}"},
      {"numbers", "[0,-0,1.5,-0.25e+10,1E5,1e-7,123456789012345678901234567890]"},
      {"all simple escapes", R"("\" \\ \/ \b \f \n \r \t")"},
      {"\\u escapes in either case", R"("\u00e9\u00E9\uFFFF")"},
      {"surrogate pair escaped", R"("\uD83D\uDE00")"},
      // The grammar allows any four hex digits; only the meaning of a lone half is left open.
      {"lone high surrogate escaped", R"("\uD800")"},
      {"lone low surrogate escaped", R"("\uDC00x")"},
      {"UTF-8 of two, three and four bytes", "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"UTF-8 at the edges of its ranges",
       "\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF"
       "\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\""},
      {"DEL needs no escape", "\"\x7F\""},
      {"repeated keys", "{\"a\":1,\"a\":2}"},
  };
  for (const Case& c : cases) expectVerdict(c);
}

TEST(JsonValidate, ReportsTheFirstFaultWithItsLineColumnAndReason) {
  const Case cases[] = {
      {"empty text", "", 1, 1, "empty"},
      {"whitespace only", " \n\t ", 2, 3, "empty"},
      {"trailing comma in an array", "[1,2,]", 1, 6, "trailing comma"},
      {"trailing comma in an object", "{\"a\":1,\n}", 2, 1, "trailing comma"},
      {"leading zero", "[01]", 1, 3, "leading zero"},
      {"leading zero after minus", "-012", 1, 3, "leading zero"},
      {"minus alone", "[-]", 1, 3, "digit after '-'"},
      {"point without digits", "1.", 1, 3, "end of the text"},
      {"point before an exponent", "1.e5", 1, 3, "decimal point"},
      {"exponent without digits", "1e+", 1, 4, "end of the text"},
      {"leading point", ".5", 1, 1, "expected a value"},
      {"plus sign", "+1", 1, 1, "expected a value"},
      {"hex number", "0x10", 1, 2, "after the value"},
      {"unknown escape", R"("a\x")", 1, 4, "invalid escape"},
      {"single quote escaped", R"("\'")", 1, 3, "invalid escape"},
      {"short \\u escape", R"("\u12G4")", 1, 6, "four hex digits"},
      {"raw TAB in a string", "\"a\tb\"", 1, 3, "control character"},
      {"raw line break in a string", "{\"k\":\n\"a\nb\"}", 2, 3, "control character"},
      {"raw NUL in a string", "\"\0\""s, 1, 2, "control character"},
      {"string not closed", "[\"abc", 1, 6, "not closed"},
      {"escape at the end", "\"\\", 1, 3, "not closed"},
      {"continuation byte alone", "\"a\x80\"", 1, 3, "UTF-8"},
      {"overlong two-byte form", "\"\xC0\xAF\"", 1, 2, "UTF-8"},
      {"overlong three-byte form", "\"\xE0\x80\xAF\"", 1, 2, "UTF-8"},
      {"encoded surrogate", "\"\xED\xA0\x80\"", 1, 2, "UTF-8"},
      {"above U+10FFFF", "\"\xF4\x90\x80\x80\"", 1, 2, "UTF-8"},
      {"byte F5", "\"\xF5\x80\x80\x80\"", 1, 2, "UTF-8"},
      {"sequence cut by the quote", "\"\xE2\x82\"", 1, 2, "UTF-8"},
      {"sequence cut by the end", "\"ab\xF0\x9F\x98", 1, 4, "UTF-8"},
      {"Latin-1 byte in a string", "\"caf\xE9\"", 1, 5, "UTF-8"},
      {"non-ASCII byte outside strings", "[\xC3\xA9]", 1, 2, "expected a value"},
      {"byte order mark", "\xEF\xBB\xBF{}", 1, 1, "byte order mark"},
      {"capitalised literal", "True", 1, 1, "expected a value"},
      {"misspelt literal", "[nul]", 1, 5, "invalid literal"},
      {"cut literal", "fals", 1, 5, "end of the text"},
      {"two values", "1 2", 1, 3, "after the value"},
      {"array not closed", "[1,2", 1, 5, "end of the text"},
      {"object not closed", "{\"a\":1", 1, 7, "end of the text"},
      {"bracket closes an object", "{\"a\":1]", 1, 7, "expected ',' or '}'"},
      {"brace closes an array", "[1}", 1, 3, "expected ',' or ']'"},
      {"closing bracket alone", "]", 1, 1, "expected a value"},
      {"missing colon", "{\"a\" 1}", 1, 6, "expected ':'"},
      {"key that is no string", "{a:1}", 1, 2, "string as the key"},
      {"missing value after colon", "{\"a\":}", 1, 6, "expected a value"},
      {"missing comma", "[1 2]", 1, 4, "expected ',' or ']'"},
      {"leading comma", "[,1]", 1, 2, "expected a value"},
      {"comment", "[1] // note", 1, 5, "after the value"},
      {"vertical tab is no blank", "\v1", 1, 1, "expected a value"},
      {"CR LF counts as one line break", "[\r\n1,\r\n,]", 3, 1, "expected a value"},
      {"a lone CR ends a line", "[\r\r 1 x]", 3, 4, "expected ',' or ']'"},
      {"column counts bytes", "[\"\xC3\xA9\xC3\xA9\", x]", 1, 10, "expected a value"},
  };
  for (const Case& c : cases) expectVerdict(c);
}

TEST(JsonValidate, OffsetIsTheByteOfTheFault) {
  const jsonkit::JsonValidation v = jsonkit::JSON_VALIDATE("[1,\n 2,\n 03]");
  EXPECT_EQ(v.offset, 10u);
  EXPECT_EQ(v.line, 3u);
  EXPECT_EQ(v.column, 3u);
  EXPECT_EQ(jsonkit::JSON_VALIDATE("[").offset, 1u);
}

// Nesting is counted, not recursed into: kMaxValidateDepth levels pass, one more is reported at
// its opening bracket, and far deeper texts end the same way without exhausting the stack.
TEST(JsonValidate, NestingUpToTheLimitPassesAndDeeperIsAFault) {
  const std::size_t limit = jsonkit::kMaxValidateDepth;
  // Builds depth openers, then inner, then depth closers, so the text's nesting is exactly depth.
  auto nested = [](std::size_t depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += open;
    s += inner;
    for (std::size_t i = 0; i < depth; ++i) s += close;
    return s;
  };
  EXPECT_TRUE(jsonkit::JSON_VALIDATE(nested(limit, "[", "1", "]")).valid);
  EXPECT_TRUE(jsonkit::JSON_VALIDATE(nested(limit, "{\"k\":", "1", "}")).valid);
  // Both depths fail at the same place: the opener at 0-based offset limit is the (limit+1)-th
  // '[', the first level too deep.
  for (const std::size_t depth : {limit + 1, std::size_t(1000000)}) {
    const jsonkit::JsonValidation v = jsonkit::JSON_VALIDATE(nested(depth, "[", "", "]"));
    EXPECT_FALSE(v.valid) << depth;
    EXPECT_EQ(v.offset, limit) << depth;
    EXPECT_NE(std::string(v.reason).find("nesting deeper than " + std::to_string(limit)),
              std::string::npos)
        << v.reason;
  }
  // Each "{\"k\":" opener is 5 bytes, so the (limit+1)-th object starts at offset 5 * limit.
  const std::string objects = nested(limit + 1, "{\"k\":", "1", "}");
  EXPECT_EQ(jsonkit::JSON_VALIDATE(objects).offset, 5 * limit);
}

// Every text of up to three bytes from a small alphabet, and every single-byte change of a
// valid document: the verdict agrees with an independent parser (which, unlike RFC 8259,
// refuses lone surrogate escapes and numbers beyond a double; the texts here have neither),
// and no fault lies beyond the text.
TEST(JsonValidate, AgreesWithAnIndependentParser) {
  // Only the verdict is compared with nlohmann::json::accept, not the position; the offset may
  // equal the size for faults at the end of the text, but never exceed it.
  auto agree = [](const std::string& text) {
    const jsonkit::JsonValidation v = jsonkit::JSON_VALIDATE(text);
    EXPECT_EQ(v.valid, nlohmann::json::accept(text)) << '"' << text << '"' << " " << v.reason;
    EXPECT_LE(v.offset, text.size());
  };
  // Holds 19 bytes, so there are 19 * 19 * 19 = 6859 texts of three bytes. A lone continuation
  // byte and both bytes of a two-byte UTF-8 letter are included, so cut, stray and complete
  // sequences all occur.
  const std::string alphabet = "[]{}\":,0-1.e\\ tx\x80\xC3\xA9";
  std::string text;
  for (const char a : alphabet) {
    agree(std::string(1, a));
    for (const char b : alphabet) {
      agree(std::string{a, b});
      for (const char c : alphabet) agree(std::string{a, b, c});
    }
  }
  const std::string document =
      "{\"name\":\"caf\xC3\xA9\",\"n\":[-1.5e1,0,true,false,null],\"s\":\"\\u00e9\\n\",\"o\":{}}";
  // Each byte is replaced by each alphabet byte, and every proper prefix, from empty up to one
  // byte short, is also checked.
  for (std::size_t at = 0; at < document.size(); ++at) {
    for (const char replacement : alphabet) {
      std::string changed = document;
      changed[at] = replacement;
      agree(changed);
    }
    agree(document.substr(0, at));
  }
}

// Real documents (numbers, escapes and raw UTF-8 of every length) pass; cut short, they fail.
TEST(JsonValidate, TheBenchmarkDocumentsAreValid) {
  // Counted so that an empty or wrong data directory fails the test instead of passing with
  // nothing checked.
  int documents = 0;
  for (const auto& entry : std::filesystem::directory_iterator(JSONKIT_BENCH_DATA)) {
    if (entry.path().extension() != ".json") continue;
    // Read in binary so that CR bytes and UTF-8 reach the validator unchanged.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string document = text.str();
    const jsonkit::JsonValidation v = jsonkit::JSON_VALIDATE(document);
    EXPECT_TRUE(v.valid) << entry.path() << ":" << v.line << ":" << v.column << ": " << v.reason;
    // The first half of each document is expected to be rejected, checking that the data really
    // ends in a closing bracket or brace.
    EXPECT_FALSE(
        jsonkit::JSON_VALIDATE(std::string_view(document).substr(0, document.size() / 2)).valid)
        << entry.path();
    ++documents;
  }
  EXPECT_GT(documents, 0);
}

}  // namespace
