// A table of runs of a tool and what each must give, checked in one place for every tool's tests.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tool_testing/run_tool.h"

namespace tool_testing {

struct ExpectedRun {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* out;  // a part of standard output ("" for none: the output must be empty)
  const char* err;  // a part of standard error ("" for none: it must be empty)
};

// Runs each case through run and checks its status and both streams.
void expectRuns(std::span<const ExpectedRun> cases,
                const std::function<Outcome(const std::vector<std::string>&)>& run);

}  // namespace tool_testing
