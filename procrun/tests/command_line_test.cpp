/*
 * Checks the two command-line stages. splitCommandLine breaks a line into arguments by the Windows
 * quoting rules. childArguments builds the child's argument vector from a line: it rewrites a
 * /bin/sh with a /c switch into /bin/sh -c with the rest kept whole, and for an unquoted program
 * path it asks a caller-supplied predicate how many blank-separated words form the program name.
 * Every case is a table row run through one parameterized test.
 */
#include "logic/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace procrun {
namespace {

// One row: the raw line and the exact arguments expected, in order; an empty vector means the line
// yields no arguments at all.
struct SplitCase {
  const char* line;
  std::vector<std::string> args;
};

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, FollowsTheWindowsRules) {
  EXPECT_EQ(splitCommandLine(GetParam().line), GetParam().args);
}

// Traced rows: backslashes are literal unless they precede a quote, so a\\b stays a\\b. In a\\\"b
// the pair gives one backslash and the last backslash makes the quote literal, giving a\"b. Before
// a closing quote, two backslashes give one. Inside quotes a doubled quote yields one quote
// character. Quotes join adjacent text into one word, so a"b c"d becomes ab cd. An unclosed quote
// runs to the end, and a line of only blanks and tabs gives no arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    ::testing::Values(
        SplitCase{"prog a b", {"prog", "a", "b"}},
        SplitCase{"  prog  \"a b\"\t c  ", {"prog", "a b", "c"}},
        SplitCase{R"("C:\Program Files\x.exe" y)", {R"(C:\Program Files\x.exe)", "y"}},
        SplitCase{R"(pro"g x"y z)", {"prog xy", "z"}},
        SplitCase{R"(p a\\b c\)", {"p", R"(a\\b)", R"(c\)"}},
        SplitCase{R"(p a\"b)", {"p", R"(a"b)"}}, SplitCase{R"(p a\\\"b)", {"p", R"(a\"b)"}},
        SplitCase{R"(p "a\\" b)", {"p", R"(a\)", "b"}},
        SplitCase{R"(p "a""b" c)", {"p", R"(a"b)", "c"}}, SplitCase{R"(p "" x)", {"p", "", "x"}},
        SplitCase{R"(p a"b c"d)", {"p", "ab cd"}},
        SplitCase{R"(p "open to the end)", {"p", "open to the end"}}, SplitCase{" \t ", {}}));

// One row: the line and the argument vector the child should get, with the program name accepted
// at its first word.
struct InterpreterCase {
  const char* line;
  std::vector<std::string> args;
};

class ChildArguments : public ::testing::TestWithParam<InterpreterCase> {};

// Accepts every name, so the shortest prefix, the first word, is always taken as the program and
// no blank-joined search goes further.
bool anyProgram(const std::string&) {
  return true;
}

TEST_P(ChildArguments, HandTheInterpreterItsCommandWhole) {
  EXPECT_EQ(childArguments(GetParam().line, anyProgram), GetParam().args);
}

// Rows show that after /bin/sh only the whole word /c, in either case, is the switch, not /cx. The
// switch becomes -c, and everything after it, quotes and inner blanks included, is one argument
// with the blanks before it dropped. A missing rest gives an empty argument, while a written -c
// goes through the normal split. A quoted "/bin/sh" still counts, but /bin/shell does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChildArguments,
    ::testing::Values(InterpreterCase{R"(/bin/sh /c echo "a  b" | tr a b)",
                                      {"/bin/sh", "-c", R"(echo "a  b" | tr a b)"}},
                      InterpreterCase{"/bin/sh  /C   dir", {"/bin/sh", "-c", "dir"}},
                      InterpreterCase{R"("/bin/sh" /c "my tool" -x)",
                                      {"/bin/sh", "-c", R"("my tool" -x)"}},
                      InterpreterCase{"/bin/sh /c", {"/bin/sh", "-c", ""}},
                      InterpreterCase{R"(/bin/sh -c "echo hi")", {"/bin/sh", "-c", "echo hi"}},
                      InterpreterCase{"/bin/sh /cx y", {"/bin/sh", "/cx", "y"}},
                      InterpreterCase{"/bin/shell /c y", {"/bin/shell", "/c", "y"}},
                      InterpreterCase{"/bin/sh", {"/bin/sh"}}));

// An unquoted program path with blanks: the blank-joined prefixes are tried, shortest first, and
// the first that names a program wins.
struct SearchCase {
  // Used as the generated test name.
  const char* name;
  const char* line;
  std::vector<std::string> programs;  // the names that name a runnable program
  // The arguments expected when only the names in programs count as runnable.
  std::vector<std::string> args;
};

class ProgramSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ProgramSearch, TriesTheLongerBlankJoinedNames) {
  const SearchCase& c = GetParam();
  // Answers from the row's own list, so each row decides which blank-joined prefixes count as
  // programs.
  const auto runnable = [&](const std::string& name) {
    return std::find(c.programs.begin(), c.programs.end(), name) != c.programs.end();
  };
  EXPECT_EQ(childArguments(c.line, runnable), c.args);
}

// Traced rows: with only "/opt/my tools/run" runnable, "/opt/my" is tried first and fails, then
// "/opt/my tools/run" wins and "a" is left. When "/opt/my" is runnable too, the shorter name wins
// and the rest splits normally. When nothing is runnable the first word stands. A quoted first
// word, or a later word holding quotes, stops the search. The blanks between words are kept as
// written, tab included. A found /bin/sh still has its /c rewritten, but "/opt/my sh" is not that
// interpreter, so its /c stays literal.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramSearch,
                         ::testing::Values(SearchCase{"LongerName",
                                                      "/opt/my tools/run a",
                                                      {"/opt/my tools/run"},
                                                      {"/opt/my tools/run", "a"}},
                                           SearchCase{"BlanksKeptAsWritten",
                                                      "/opt/my \t tools/run",
                                                      {"/opt/my \t tools/run"},
                                                      {"/opt/my \t tools/run"}},
                                           SearchCase{"ShortestFirst",
                                                      "/opt/my tools/run a",
                                                      {"/opt/my", "/opt/my tools/run"},
                                                      {"/opt/my", "tools/run", "a"}},
                                           SearchCase{"NoneRunnableKeepsTheFirstWord",
                                                      "/opt/my tools/run a",
                                                      {},
                                                      {"/opt/my", "tools/run", "a"}},
                                           SearchCase{"QuotedNameIsNotSearched",
                                                      R"("/opt/my" tools/run)",
                                                      {"/opt/my tools/run"},
                                                      {"/opt/my", "tools/run"}},
                                           SearchCase{"WordWithQuotesEndsTheSearch",
                                                      R"(/opt/my "tools" x)",
                                                      {R"(/opt/my "tools")"},
                                                      {"/opt/my", "tools", "x"}},
                                           SearchCase{"InterpreterFoundBeforeItsSwitch",
                                                      "/bin/sh /c echo a",
                                                      {"/bin/sh"},
                                                      {"/bin/sh", "-c", "echo a"}},
                                           SearchCase{"InterpreterBehindABlankPath",
                                                      "/opt/my sh /c echo",
                                                      {"/opt/my sh"},
                                                      {"/opt/my sh", "/c", "echo"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace procrun
