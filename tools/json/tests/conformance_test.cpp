// JSONTestSuite's verdicts (conformance/README.md): every y_ text is accepted and every n_ text
// rejected, by jsonkit's JSON_VALIDATE and by rigprobe-json check; the i_ texts may go either
// way but must not break the tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <rigprobe/jsonkit/validate.h>

#include "tool_testing/run_tool.h"
#include "tool_testing/scratch_dir.h"

namespace {

struct Case {
  std::string name;  // y_..., n_... or i_...
  std::string text;
};

// The cases of the data file: "NAME LENGTH\n", LENGTH bytes, "\n" each.
std::vector<Case> suite() {
  const std::string data = tool_testing::slurp(RIGPROBE_JSON_SUITE);
  std::vector<Case> cases;
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t blank = data.find(' ', at), end = data.find('\n', at);
    if (blank == std::string::npos || end == std::string::npos || blank > end) break;
    const std::size_t length = std::strtoull(data.c_str() + blank + 1, nullptr, 10);
    if (end + 1 + length >= data.size() || data[end + 1 + length] != '\n') break;
    cases.push_back({data.substr(at, blank - at), data.substr(end + 1, length)});
    at = end + 1 + length + 1;
  }
  EXPECT_EQ(at, data.size()) << "the data file is damaged after " << cases.size() << " cases";
  return cases;
}

char verdict(const Case& c) {
  return c.name.front();
}

std::string listed(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += "\n  " + n;
  return s;
}

TEST(JsonTestSuite, ValidateAcceptsEveryYAndRejectsEveryN) {
  const std::vector<Case> cases = suite();
  std::set<char> kinds;
  std::vector<std::string> wrong;
  for (const Case& c : cases) {
    kinds.insert(verdict(c));
    const jsonkit::JsonValidation v = jsonkit::JSON_VALIDATE(c.text);
    if (verdict(c) == 'y' && !v.valid) {
      wrong.push_back(c.name + " rejected at " + std::to_string(v.line) + ":" +
                      std::to_string(v.column) + ": " + v.reason);
    } else if (verdict(c) == 'n' && v.valid) {
      wrong.push_back(c.name + " accepted");
    }
  }
  EXPECT_EQ(kinds, (std::set<char>{'i', 'n', 'y'}));
  EXPECT_TRUE(wrong.empty()) << "verdicts not followed:" << listed(wrong);
}

TEST(JsonTestSuite, CheckRejectsExactlyTheNFilesAndSurvivesEveryFile) {
  const tool_testing::ScratchDir dir("json-test-suite");
  std::vector<std::string> args{"check"};
  for (const Case& c : suite()) args.push_back(dir.file(c.name, c.text));
  const tool_testing::Outcome r = tool_testing::runTool(RIGPROBE_JSON_PATH, args, "", dir.path());
  EXPECT_EQ(r.status, 1) << r.err;  // some texts are invalid, and nothing else went wrong

  // Each rejected file is named once, as PATH:LINE:COLUMN: reason.
  const std::string prefix = dir.path().string() + "/";
  std::set<std::string> rejected;
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    rejected.insert(line.substr(prefix.size(), line.find(':', prefix.size()) - prefix.size()));
  }
  std::vector<std::string> wrong;
  for (const Case& c : suite()) {
    const bool no = rejected.count(c.name) != 0;
    if (verdict(c) == 'y' && no) wrong.push_back(c.name + " rejected");
    if (verdict(c) == 'n' && !no) wrong.push_back(c.name + " accepted");
  }
  EXPECT_TRUE(wrong.empty()) << "verdicts not followed:" << listed(wrong);
}

}  // namespace
