// rigprobe-eval as a user runs it with texts as arguments and on a pipe: values written, the
// libraries reached by name, failures with their positions and errors, and exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_testing/expected_runs.h"
#include "tool_testing/run_tool.h"
#include "tool_testing/scratch_dir.h"

namespace {

using tool_testing::Outcome;

class RigprobeEval : public testing::Test {
 protected:
  Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
    return tool_testing::runTool(RIGPROBE_EVAL_PATH, args, input, scratch_.path());
  }

  tool_testing::ScratchDir scratch_{"rigprobe-eval"};
};

TEST_F(RigprobeEval, WritesTheValueOfEachTextOnALine) {
  struct Case {
    const char* text;
    const char* out;
  } cases[] = {
      {"1 + 2", "3"},
      {"7 / 2", "3.5"},
      {"'abc' + \"def\"", "abcdef"},
      {".T. .AND. 1 > 2", ".F."},
      {"NIL", "NIL"},
      {"{1, 'a', {}}", "{1, \"a\", {}}"},
      {"  {|| 6 * 7}  ", "42"},          // a block literal is evaluated
      {"({|x| x * 2})", "{|x| x * 2}"},  // a block as a value is its text
      {"EVAL({|x| x * 2}, 21)", "42"},
      {"LEN({1, 2}), 'last'", "last"},          // the last of a list
      {"upper(substr('hello', 2, 3))", "ELL"},  // names without regard to case
      // the libraries' classes and functions
      {"ARRAYLIST():new():add(7)", "7"},
      {"TOKENLIST():new()", "TokenList object"},
      {"STRTRANVAR('%1 of %2', 3, 4)", "3 of 4"},
      {"AMOVE({1, 2, 3}, 1, 2)[3]", "1"},
      {"ROUNDFIX(1.2500, 2)", "1.25"},
      {"JSON_SERIALIZE({1, 'a', .T., NIL})", "[1,\"a\",true,null]"},
      {"JSON_UNSERIALIZE('{\"k\": [5]}'):get_prop('k')[1]", "5"},
      {"JSON_CONTAINER():new()", "JSON_Container object"},
      {"COLOR2HEX(255)", "0xFF0000"},
      {"VALTYPE(TRUNPROCESS():new())", "O"},
  };
  std::vector<std::string> texts;
  std::string expected;
  for (const Case& c : cases) {
    const Outcome r = run({c.text});
    EXPECT_EQ(r.status, 0) << c.text << ": " << r.err;
    EXPECT_EQ(r.out, std::string(c.out) + "\n") << c.text;
    EXPECT_EQ(r.err, "") << c.text;
    texts.emplace_back(c.text);
    expected += std::string(c.out) + "\n";
  }
  // All at once: one line each, in order.
  const Outcome all = run(texts);
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, expected);
}

TEST_F(RigprobeEval, NamesEachFailureAndGoesOn) {
  struct Case {
    const char* text;
    std::string err;  // after "rigprobe-eval: argument 1: "
  } cases[] = {
      // the compiler's message, its position counted in the text as typed
      {"1 +", "Syntax error at position 4: unexpected end of the text"},
      {"(1", "Syntax error at position 3: ')' expected"},
      {"1 2", "Syntax error at position 3: unexpected '2'"},
      {"x + 1", "Syntax error at position 1: unknown variable x"},
      {"{|x| x +}", "Syntax error at position 9: unexpected '}'"},
      {"", "Syntax error at position 1: unexpected end of the text"},
      // the error object's description, operation and arguments
      {"1 / 0", "Division by zero (operation: /; arguments: 1, 0)"},
      {"SUBSTR('abc', 'x')",
       "Parameter has a wrong data type (operation: SUBSTR; arguments: \"abc\", \"x\", NIL)"},
      {"NOSUCHFUNCTION(1)", "Function is not declared: NOSUCHFUNCTION (operation: NOSUCHFUNCTION)"},
      {"ARRAYLIST():new():nosuch()",
       "Message not understood (operation: ArrayList:nosuch; arguments: ArrayList object)"},
      {"{|x| x * 2}", "Operands cannot be multiplied (operation: *; arguments: NIL, 2)"},
      {"BREAK('out')", "BREAK with \"out\""},
      // a handler of the text's own that returns instead of breaking
      {"ERRORBLOCK({|e| 1}), 1 / 0", "Division by zero (operation: /; arguments: 1, 0)"},
  };
  for (const Case& c : cases) {
    const Outcome r = run({c.text});
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(r.err, "rigprobe-eval: argument 1: " + c.err + "\n") << c.text;
    EXPECT_EQ(r.out, "") << c.text;
  }
  // The texts after a failure are still evaluated; the status tells that one failed.
  const Outcome mixed = run({"1", "1 / 0", "2", "(", "3"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.out, "1\n2\n3\n");
  EXPECT_EQ(mixed.err,
            "rigprobe-eval: argument 2: Division by zero (operation: /; arguments: 1, 0)\n"
            "rigprobe-eval: argument 4: Syntax error at position 2: unexpected end of the text\n");
}

TEST_F(RigprobeEval, EvaluatesEachLineOfAPipe) {
  struct Case {
    const char* name;
    std::string input;
    int status;
    std::string out, err;
  } cases[] = {
      {"values", "1 + 1\nUPPER('x')\nLEN('abc')\n", 0, "2\nX\n3\n", ""},
      {"blank lines passed over, CR LF, no last line end", "\n  \t\n1 + 1\r\n\r\nLEN('abc')", 0,
       "2\n3\n", ""},
      {"failures named by line, the rest evaluated", "1\n(1\n2\n1 / 0\n3\n", 1, "1\n2\n3\n",
       "rigprobe-eval: <stdin>:2: Syntax error at position 3: ')' expected\n"
       "rigprobe-eval: <stdin>:4: Division by zero (operation: /; arguments: 1, 0)\n"},
      {"no input", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    const Outcome r = run({}, c.input);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

TEST_F(RigprobeEval, OptionsAndUsageErrors) {
  const tool_testing::ExpectedRun cases[] = {
      {"help", {"--help"}, 0, "Usage: rigprobe-eval [--] TEXT...", ""},
      {"help after a text", {"1", "--help"}, 0, "Usage:", ""},
      {"version", {"--version"}, 0, "rigprobe-eval " RIGPROBE_EVAL_VERSION "\n", ""},
      {"unknown option", {"--frobnicate"}, 2, "", "unknown option '--frobnicate'"},
      {"a text with a hyphen is an option", {"-1"}, 2, "", "put -- before a text"},
      {"-- ends the options", {"--", "-1", "--help"}, 1, "-1\n", "argument 2: Syntax error"},
  };
  tool_testing::expectRuns(cases, [&](const std::vector<std::string>& args) { return run(args); });
}

}  // namespace
