// rigprobe-json as a user runs it: exit statuses, the positions of faults on standard error,
// and pretty output that condenses to what condense writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_testing/expected_runs.h"
#include "tool_testing/run_tool.h"
#include "tool_testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using tool_testing::Outcome;

// Each test gets its own scratch folder, which is also the tool's working directory.
class RigprobeJson : public testing::Test {
 protected:
  // A file of the given bytes in the test's folder; returns its path.
  std::string file(const std::string& name, const std::string& bytes) {
    return scratch_.file(name, bytes);
  }

  // Runs the tool with args and input on its standard input.
  Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
    return tool_testing::runTool(RIGPROBE_JSON_PATH, args, input, dir_);
  }

  tool_testing::ScratchDir scratch_{"rigprobe-json"};
  // Initialised from scratch_, so it must stay declared after scratch_.
  const fs::path dir_ = scratch_.path();
};

// The status is the worst outcome over all inputs: an unreadable file beats an invalid text, and
// an invalid text beats success.
TEST_F(RigprobeJson, CheckExitsByTheWorstTextAndNamesEachFault) {
  // The string holds a two-byte UTF-8 character, so valid multibyte text is accepted.
  const std::string good = file("good.json", "{\"a\": [1, 2.5e3, \"caf\xC3\xA9\"]}\n");
  const std::string comma = file("comma.json", "[1,\n 2,\n]");
  // Two blanks put the first "0" at column 3, so the fault points at column 4, the digit after the
  // leading zero.
  const std::string zero = file("zero.json", "  007");
  const std::string empty = file("empty.json", "");
  // Never created, so reading it fails with ENOENT.
  const std::string missing = (dir_ / "missing.json").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err;
  } cases[] = {
      {"one valid file", {"check", good}, "", 0, ""},
      {"valid standard input", {"check"}, "[true]", 0, ""},
      {"invalid file", {"check", comma}, "", 1, comma + ":3:1: trailing comma before ']'\n"},
      {"invalid standard input",
       {"check"},
       "{\n\"a\":01}",
       1,
       "<stdin>:2:6: leading zero in a number\n"},
      {"- is standard input",
       {"check", good, "-"},
       "nul",
       1,
       "<stdin>:1:4: unexpected end of the text\n"},
      {"each invalid file once",
       {"check", zero, good, comma},
       "",
       1,
       zero + ":1:4: leading zero in a number\n" + comma + ":3:1: trailing comma before ']'\n"},
      {"empty file",
       {"check", empty},
       "",
       1,
       empty + ":1:1: no value: the text is empty or only whitespace\n"},
      {"unreadable file goes first",
       {"check", comma, missing, good},
       "",
       2,
       comma + ":3:1: trailing comma before ']'\nrigprobe-json: " + missing +
           ": No such file or directory\n"},
      {"a folder is unreadable",
       {"check", dir_.string()},
       "",
       2,
       "rigprobe-json: " + dir_.string() + ": Is a directory\n"},
      {"-- ends the options",
       {"check", "--", comma},
       "",
       1,
       comma + ":3:1: trailing comma before ']'\n"},
  };
  // check never writes to standard output, whether it passes or fails.
  for (const Case& c : cases) {
    const Outcome r = run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
  }
}

// "-q" placed after the command is still parsed as an option, and a surplus FILE for pretty or
// condense is a usage error.
TEST_F(RigprobeJson, OptionsAndUsageErrors) {
  const std::string good = file("good.json", "[]");
  const tool_testing::ExpectedRun cases[] = {
      {"help", {"--help"}, 0, "Usage: rigprobe-json check [FILE...]", ""},
      {"help after a command", {"check", "--help"}, 0, "Usage:", ""},
      {"version", {"--version"}, 0, "rigprobe-json " RIGPROBE_JSON_VERSION "\n", ""},
      {"unknown option", {"--frobnicate"}, 2, "", "unknown option '--frobnicate'"},
      {"unknown short option", {"check", "-q", good}, 2, "", "unknown option '-q'"},
      {"no command", {}, 2, "", "no command given"},
      {"unknown command", {"validate", good}, 2, "", "unknown command 'validate'"},
      {"pretty of two files", {"pretty", good, good}, 2, "", "pretty reads one FILE"},
      {"condense of two files", {"condense", good, good}, 2, "", "condense reads one FILE"},
  };
  tool_testing::expectRuns(cases, [&](const std::vector<std::string>& args) { return run(args); });
}

TEST_F(RigprobeJson, PrettyAndCondenseWriteTheValueReadInTheirLayout) {
  const std::string doc = file("doc.json", "{ \"a\" :\t1,\n \"b\": [ 2, 3 ] }");
  const Outcome pretty = run({"pretty", doc});
  EXPECT_EQ(pretty.status, 0);
  EXPECT_EQ(pretty.err, "");
  // jsonkit's layout starts with CR LF, puts blanks around ":" and ",", and indents three blanks
  // per level. The tool adds only the final "\n".
  EXPECT_EQ(pretty.out,
            "\r\n{\r\n   \"a\" : 1 ,\r\n   \"b\" : \r\n   [\r\n      2 ,\r\n      3\r\n   ]"
            "\r\n}\n");
  // Condense reads standard input here because no FILE is given.
  const Outcome condensed = run({"condense"}, "{ \"a\" :\t1,\n \"b\": [ 2, 3 ] }");
  EXPECT_EQ(condensed.status, 0);
  EXPECT_EQ(condensed.out, "{\"a\":1,\"b\":[2,3]}\n");

  // What jsonkit's reader makes of a text the strict check refuses is written all the same.
  EXPECT_EQ(run({"condense"}, "[1,2,]").out, "[1,2]\n");
  // A text without any value, or a bracket that closes an object, is not readable.
  for (const std::string text : {"", "  ", "{\"a\":1]"}) {
    // Each of the three texts is tried with both commands: six runs, each with status 1 and no
    // output.
    for (const char* command : {"pretty", "condense"}) {
      const Outcome r = run({command}, text);
      EXPECT_EQ(r.status, 1) << command << " " << text;
      EXPECT_EQ(r.err, "rigprobe-json: <stdin>: not readable as JSON\n") << command << " " << text;
      EXPECT_EQ(r.out, "") << command << " " << text;
    }
  }
  // Nesting the writer refuses is a failure of the text, reported with the writer's reason.
  const Outcome deep = run({"condense"}, std::string(1001, '[') + std::string(1001, ']'));
  // 1001 nested arrays pass the reader but not the writer. The writer's exception becomes status
  // 1, with its reason after the input's name.
  EXPECT_EQ(deep.status, 1);
  EXPECT_NE(deep.err.find("rigprobe-json: <stdin>: Value nested too deeply"), std::string::npos)
      << deep.err;
  EXPECT_EQ(deep.out, "");
  // A missing FILE for pretty counts as unreadable, so the status is the usage status and not a
  // fault.
  EXPECT_EQ(run({"pretty", (dir_ / "missing.json").string()}).status, 2);
}

// Pretty and condense must carry the same value: the laid-out text, condensed again, matches
// direct condensing byte for byte.
TEST_F(RigprobeJson, PrettyThenCondenseGivesWhatCondenseGives) {
  const std::string texts[] = {
      "42",
      "\"a \\\"quoted\\\" text\\n\"",
      "[]",
      "{}",
      "[[[[]]],{},{\"k\":{\"l\":[null,true,false]}}]",
      "{\"name\":\"caf\\u00e9\",\"n\":[-1.5,0,12345678901234],\"s\":\"tab\\there\"}",
  };
  for (const std::string& text : texts) {
    const Outcome condensed = run({"condense"}, text);
    ASSERT_EQ(condensed.status, 0) << text;
    const Outcome pretty = run({"pretty"}, text);
    ASSERT_EQ(pretty.status, 0) << text;
    // The CR LF line ends and blanks of the layout are only whitespace to the reader.
    const Outcome again = run({"condense"}, pretty.out);
    EXPECT_EQ(again.status, 0) << text;
    EXPECT_EQ(again.out, condensed.out) << text;
    // And what is written passes the strict check.
    EXPECT_EQ(run({"check"}, pretty.out).status, 0) << pretty.out;
    // Both layouts pass the strict check, including the CR LF in the pretty one.
    EXPECT_EQ(run({"check"}, condensed.out).status, 0) << condensed.out;
  }
}

}  // namespace
