/*
 * Runs each table case through the caller's runner; the status must match exactly, and each stream
 * must contain its expected text, or be empty when that text is empty.
 */
#include "tool_testing/expected_runs.h"

#include <gtest/gtest.h>

namespace tool_testing {

void expectRuns(std::span<const ExpectedRun> cases,
                const std::function<Outcome(const std::vector<std::string>&)>& run) {
  for (const ExpectedRun& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << c.name << ": " << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    // Finding an empty text always succeeds, so emptiness needs this exact check.
    if (*c.out == '\0') {
      EXPECT_EQ(r.out, "") << c.name;
    }
    if (*c.err == '\0') {
      EXPECT_EQ(r.err, "") << c.name;
    }
  }
}

}  // namespace tool_testing
