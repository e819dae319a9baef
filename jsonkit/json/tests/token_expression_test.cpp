// The scanner gives exactly the matches of the token expression as PCRE2 finds them one after the
// other: on a table of cases, on texts pieced together at random and on random JSON-like texts.
#include <gtest/gtest.h>
#include <pcre2.h>

#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "json/token_expression.h"

namespace {

using Matches = std::vector<std::pair<std::size_t, std::size_t>>;

// The expression with the flags "gim", run by PCRE2's interpreter from each match's end. Every
// allocation PCRE2 makes is checked; a matcher that gives up fails the comparison.
class Expression {
 public:
  // Compiles kPattern once with the caseless and multiline options, so letter case never decides a
  // match and line anchors apply at every line break. A compile error becomes an exception that
  // carries PCRE2's message; the error offset in `at` is not reported.
  Expression() {
    const std::string_view pattern = jsonkit::tokens::kPattern;
    int error = 0;
    PCRE2_SIZE at = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                          PCRE2_CASELESS | PCRE2_MULTILINE, &error, &at, nullptr);
    // A constructor that throws never reaches the destructor, and here code_ is still null, so
    // nothing needs freeing.
    if (!code_) throw std::runtime_error("pcre2_compile failed: " + message(error));
    data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    // Match data made from the pattern has room for every capture group. If it cannot be made, the
    // compiled code is freed by hand before throwing, since the destructor will not run.
    if (!data_) {
      pcre2_code_free(code_);
      throw std::runtime_error("pcre2_match_data_create_from_pattern failed");
    }
  }
  // A constructed object always holds both PCRE2 objects, because the constructor throws before
  // leaving either one null.
  ~Expression() {
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
  }
  // A copy would hold the same two PCRE2 pointers, and both destructors would then free them.
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  // Each search starts at the end of the match before it and records (offset, length) pairs. For
  // example, a match over bytes 2 to 5 records (2, 3), and the next search begins at byte 5.
  Matches matches(std::string_view text) const {
    Matches found;
    // The loop ends once start reaches the end of the text. Empty text never calls pcre2_match and
    // gives no matches.
    for (std::size_t start = 0; start < text.size();) {
      const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                 start, 0, data_, nullptr);
      // If nothing matches from start, nothing matches later either, so the scan is complete.
      if (rc == PCRE2_ERROR_NOMATCH) break;
      if (rc < 0) throw std::runtime_error("pcre2_match failed: " + message(rc));
      // The first ovector pair holds the start and end of the whole match, not of a group.
      const PCRE2_SIZE* o = pcre2_get_ovector_pointer(data_);
      found.emplace_back(o[0], o[1] - o[0]);
      start = o[1];
    }
    return found;
  }

 private:
  // Turns a PCRE2 error code into text for the exceptions above, using a fixed 256-unit buffer.
  static std::string message(int code) {
    PCRE2_UCHAR text[256];
    pcre2_get_error_message(code, text, sizeof text);
    return reinterpret_cast<const char*>(text);
  }

  pcre2_code* code_ = nullptr;
  pcre2_match_data* data_ = nullptr;
};

// A function-local static is compiled on first use and shared by every test. C++ makes its first
// initialization thread-safe.
const Expression& expression() {
  static const Expression e;
  return e;
}

// Puts the scanner's spans into the same (offset, length) pairs as Expression::matches, so the two
// vectors compare directly with EXPECT_EQ.
Matches scannerMatches(std::string_view text) {
  Matches found;
  for (const jsonkit::tokens::Span& s : jsonkit::tokens::tokenize(text)) {
    found.emplace_back(s.offset, s.length);
  }
  return found;
}

TEST(JsonTokenExpression, ScannerGivesTheMatchesOfTheExpression) {
  // The last case pads each token with this run of blanks.
  const std::string run(17, ' ');
  const std::string cases[] = {
      "",
      "  \r\n ",
      "{}",
      "[1,-2]",
      "x{",
      "-[",
      "--1]",
      "a1 ]",
      "_1[",
      "tRuE]",
      "nul]",
      "NULL[",
      "falsey]",
      "xtrue",
      "1.5e+3]",
      "01[",
      "-0.5e-3}",
      "1.}",
      "1.5x 1.5e5x 1e5x 1.5e+x 1ex 0x 0.0.0 1_ 1\xe9 -a -.5 .5",
      "12e 12E-7 -0 -01 9.99E+99",
      "[-]",
      "\"a[b\"]",
      "\"a\\\"[\"",
      "\"open [1",
      "\"a\x01\" ]",
      "\"\t\"[",
      std::string("\"a\0b\" \"\\u0000\"", 15),
      "\xe9[\xff]",
      "\"\\u00e9\\x\"]",
      "\"\\B\\F\\N\\R\\T\\U00E9\\u00Fa\" \"\\u12\" \"\\u12g4\"",
      "\"\\\"\\\"\\\"\\\" [true] \"",
      "[\"\\\"\\\"\\\"\\\"",
      "\"\\\\\"\\\"\"",
      "\"\\",
      "\"\\u",
      "{\"k\":[true,false,null]}",
      run + "null" + run + "," + run + "]",
  };
  // EXPECT keeps going after a mismatch, so every failing case is reported, each with its text.
  for (const std::string& text : cases) {
    EXPECT_EQ(scannerMatches(text), expression().matches(text)) << text;
  }
}

TEST(JsonTokenExpression, ScannerAgreesOnRandomTexts) {
  // Pieces that begin, end or break tokens, with blank runs of any length between them.
  const std::string pieces[] = {
      "{",  "}", "[",  "]",  "-",    "7",    "0",    "0.5",  "e+",   "E", "\"",
      "\\", "/", "u",  "U",  "00e9", "tR",   "ue",   "NULL", "fals", "x", "_",
      ",",  ":", "\t", "\n", "\x01", "\x80", "\xff", "\\\"", "\\u",  "b", std::string(1, '\0')};
  // A fixed seed makes each run build the same texts, so a failure shows up again on the next run.
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> count(0, 24);
  std::uniform_int_distribution<int> blanks(0, 19);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = count(rng); n > 0; --n) {
      text += pieces[piece(rng)];
      // Blanks follow the pieces where the countdown n is a multiple of three. With a count of 7,
      // that is after the 2nd and 5th pieces. A run may still be empty, since blanks can draw
      // zero.
      if (n % 3 == 0) text.append(static_cast<std::size_t>(blanks(rng)), ' ');
    }
    // ASSERT stops at the first mismatch instead of reporting thousands of them.
    ASSERT_EQ(scannerMatches(text), expression().matches(text)) << text;
  }
  // Random bytes.
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 5000; ++i) {
    // These texts are 0 to 96 bytes long, in steps of four, and may hold NUL and bytes of any
    // value.
    std::string text(static_cast<std::size_t>(count(rng) * 4), ' ');
    for (char& c : text) c = static_cast<char>(byte(rng));
    ASSERT_EQ(scannerMatches(text), expression().matches(text)) << text;
  }
}

// JSON documents made at random, then damaged here and there by a dropped, doubled or changed
// byte: mostly valid tokens, with the edges where tokens break.
std::string randomJson(std::mt19937& rng, int depth) {
  static const std::string scalars[] = {"0",
                                        "-12",
                                        "3.25",
                                        "1e9",
                                        "-0.5E-3",
                                        "true",
                                        "false",
                                        "null",
                                        "\"\"",
                                        "\"abc\"",
                                        "\"a\\\"b\\\\c\"",
                                        "\"\\u00e9\\n\\t\"",
                                        "\"tab\there\"",
                                        "\"\xe4\xf6\""};
  // Past depth 3 the distribution holds only 0, so only scalars come out. Containers therefore
  // nest at most four levels deep.
  std::uniform_int_distribution<int> kind(0, depth > 3 ? 0 : 3);
  std::uniform_int_distribution<int> length(0, 4);
  std::uniform_int_distribution<std::size_t> scalar(0, std::size(scalars) - 1);
  // Kinds 1 and 2 build a container. Kinds 0 and 3 fall to default and give a scalar.
  switch (kind(rng)) {
    case 1:
    case 2: {
      // A second draw from kind chooses object or array. Here the range is 0 to 3, so 0 and 2 give
      // an object.
      const bool object = kind(rng) % 2 == 0;
      std::string s = object ? "{" : "[";
      // Zero to four members. Zero gives "{}" or "[]".
      for (int n = length(rng), i = 0; i < n; ++i) {
        if (i > 0) s += ", ";
        // Keys are numbered by position ("k0", "k1", ...), so no object names a key twice.
        if (object) s += "\"k" + std::to_string(i) + "\" : ";
        s += randomJson(rng, depth + 1);
      }
      return s + (object ? "}" : "]");
    }
    default:
      return scalars[scalar(rng)];
  }
}

TEST(JsonTokenExpression, ScannerAgreesOnRandomJsonLikeTexts) {
  std::mt19937 rng(29);
  std::uniform_int_distribution<int> damages(0, 3);
  std::uniform_int_distribution<int> damage(0, 2);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 5000; ++i) {
    std::string text = randomJson(rng, 0);
    // Zero to three damages. The loop also stops on empty text, since the position draw needs at
    // least one byte; erasing from a one-byte scalar such as "0" can empty it.
    for (int n = damages(rng); n > 0 && !text.empty(); --n) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
      switch (damage(rng)) {
        case 0:
          text.erase(at, 1);
          break;
        case 1:
          // Doubling inserts a copy of the byte at `at` just before it.
          text.insert(at, 1, text[at]);
          break;
        default:
          // The new byte may be any of 256 values, NUL and high bytes included.
          text[at] = static_cast<char>(byte(rng));
      }
    }
    ASSERT_EQ(scannerMatches(text), expression().matches(text)) << text;
  }
}

// The shapes on which a backtracking matcher works hardest give the same matches.
TEST(JsonTokenExpression, ScannerAgreesOnHostileShapes) {
  // Builds `times` copies of unit side by side. A count of zero gives an empty string.
  auto repeat = [](std::string_view unit, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i) s += unit;
    return s;
  };
  const std::string shapes[] = {
      "[\"" + repeat("\\\"", 2000),
      "[\"" + repeat("\\\"", 2000) + "\"]",
      repeat("\"", 3000),
      repeat("\"\\", 2000),
      "\"" + repeat("\\u00e9", 1000) + "\\u00",
      repeat("1", 4000) + "x",
      "-" + repeat("1", 4000) + ".1e1_",
      "0." + repeat("5", 4000) + "e",
      repeat("[", 3000) + repeat("]", 3000),
      "\"" + repeat("truenull", 500),
  };
  for (const std::string& text : shapes) {
    // Only the first 40 bytes are printed, since these texts run to thousands of bytes.
    EXPECT_EQ(scannerMatches(text), expression().matches(text)) << text.substr(0, 40);
  }
}

}  // namespace
