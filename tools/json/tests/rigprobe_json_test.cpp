// rigprobe-json as a user runs it: exit statuses, the positions of faults on standard error,
// and pretty output that condenses to what condense writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

class RigprobeJson : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "rigprobe-json-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A file of the given bytes in the test's folder; returns its path.
  std::string file(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs the tool with args and input on its standard input.
  Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
    const std::string in = file("stdin", input);
    const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(RIGPROBE_JSON_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    Outcome r;
    if (posix_spawn(&pid, RIGPROBE_JSON_PATH, &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }

  fs::path dir_;
};

TEST_F(RigprobeJson, CheckExitsByTheWorstTextAndNamesEachFault) {
  const std::string good = file("good.json", "{\"a\": [1, 2.5e3, \"caf\xC3\xA9\"]}\n");
  const std::string comma = file("comma.json", "[1,\n 2,\n]");
  const std::string zero = file("zero.json", "  007");
  const std::string empty = file("empty.json", "");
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
  for (const Case& c : cases) {
    const Outcome r = run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
  }
}

TEST_F(RigprobeJson, OptionsAndUsageErrors) {
  const std::string good = file("good.json", "[]");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* out;  // a part of standard output ("" for none)
    const char* err;  // a part of standard error ("" for none)
  } cases[] = {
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
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << c.name << ": " << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    if (*c.out == '\0') {
      EXPECT_EQ(r.out, "") << c.name;
    }
    if (*c.err == '\0') {
      EXPECT_EQ(r.err, "") << c.name;
    }
  }
}

TEST_F(RigprobeJson, PrettyAndCondenseWriteTheValueReadInTheirLayout) {
  const std::string doc = file("doc.json", "{ \"a\" :\t1,\n \"b\": [ 2, 3 ] }");
  const Outcome pretty = run({"pretty", doc});
  EXPECT_EQ(pretty.status, 0);
  EXPECT_EQ(pretty.err, "");
  EXPECT_EQ(pretty.out,
            "\r\n{\r\n   \"a\" : 1 ,\r\n   \"b\" : \r\n   [\r\n      2 ,\r\n      3\r\n   ]"
            "\r\n}\n");
  const Outcome condensed = run({"condense"}, "{ \"a\" :\t1,\n \"b\": [ 2, 3 ] }");
  EXPECT_EQ(condensed.status, 0);
  EXPECT_EQ(condensed.out, "{\"a\":1,\"b\":[2,3]}\n");

  // What jsonkit's reader makes of a text the strict check refuses is written all the same.
  EXPECT_EQ(run({"condense"}, "[1,2,]").out, "[1,2]\n");
  // A text without any value, or a bracket that closes an object, is not readable.
  for (const std::string text : {"", "  ", "{\"a\":1]"}) {
    for (const char* command : {"pretty", "condense"}) {
      const Outcome r = run({command}, text);
      EXPECT_EQ(r.status, 1) << command << " " << text;
      EXPECT_EQ(r.err, "rigprobe-json: <stdin>: not readable as JSON\n") << command << " " << text;
      EXPECT_EQ(r.out, "") << command << " " << text;
    }
  }
  // Nesting the writer refuses is a failure of the text, reported with the writer's reason.
  const Outcome deep = run({"condense"}, std::string(1001, '[') + std::string(1001, ']'));
  EXPECT_EQ(deep.status, 1);
  EXPECT_NE(deep.err.find("rigprobe-json: <stdin>: Value nested too deeply"), std::string::npos)
      << deep.err;
  EXPECT_EQ(deep.out, "");
  EXPECT_EQ(run({"pretty", (dir_ / "missing.json").string()}).status, 2);
}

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
    const Outcome again = run({"condense"}, pretty.out);
    EXPECT_EQ(again.status, 0) << text;
    EXPECT_EQ(again.out, condensed.out) << text;
    // And what is written passes the strict check.
    EXPECT_EQ(run({"check"}, pretty.out).status, 0) << pretty.out;
    EXPECT_EQ(run({"check"}, condensed.out).status, 0) << condensed.out;
  }
}

}  // namespace
