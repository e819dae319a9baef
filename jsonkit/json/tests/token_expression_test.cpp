// The cursor gives exactly the matches of the token expression that PCRE2 finds one after the
// other, also where it takes a bracket without running the expression.
#include <gtest/gtest.h>
#include <pcre2.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "token_expression.h"

namespace {

using Matches = std::vector<std::pair<std::size_t, std::size_t>>;

// The expression with the flags "gim", run by PCRE2's interpreter from each match's end.
Matches expressionMatches(std::string_view text) {
  const std::string_view pattern = jsonkit::tokens::kPattern;
  int error = 0;
  PCRE2_SIZE at = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_CASELESS | PCRE2_MULTILINE, &error, &at, nullptr);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  Matches found;
  for (std::size_t start = 0; start < text.size();) {
    if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0, data,
                    nullptr) < 0) {
      break;
    }
    const PCRE2_SIZE* o = pcre2_get_ovector_pointer(data);
    found.emplace_back(o[0], o[1] - o[0]);
    start = o[1];
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return found;
}

Matches cursorMatches(std::string_view text) {
  Matches found;
  for (const jsonkit::tokens::Span& s : jsonkit::tokens::tokenize(text)) {
    found.emplace_back(s.offset, s.length);
  }
  return found;
}

TEST(JsonTokenExpression, CursorGivesTheMatchesOfTheExpression) {
  const std::string run(17, ' ');
  const std::string cases[] = {"",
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
                               "1.5e+3]",
                               "01[",
                               "-0.5e-3}",
                               "1.}",
                               "[-]",
                               "\"a[b\"]",
                               "\"a\\\"[\"",
                               "\"open [1",
                               "\"a\x01\" ]",
                               "\"\t\"[",
                               "\xe9[\xff]",
                               "\"\\u00e9\\x\"]",
                               "{\"k\":[true,false,null]}",
                               run + "null" + run + "," + run + "]"};
  for (const std::string& text : cases) {
    EXPECT_EQ(cursorMatches(text), expressionMatches(text)) << text;
  }

  // Texts pieced together at random, with blank runs of any length between the pieces.
  const std::string pieces[] = {"{",  "}", "[",  "]",  "-",    "7",    "0.5",  "e+", "\"",
                                "\\", "/", "u",  "tR", "ue",   "NULL", "fals", "x",  "_",
                                ",",  ":", "\t", "\n", "\x01", "\x80", "\xff"};
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> count(0, 12);
  std::uniform_int_distribution<int> blanks(0, 19);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    for (int n = count(rng); n > 0; --n) {
      text += pieces[piece(rng)];
      if (n % 2 == 0) text.append(static_cast<std::size_t>(blanks(rng)), ' ');
    }
    ASSERT_EQ(cursorMatches(text), expressionMatches(text)) << text;
  }
}

}  // namespace
