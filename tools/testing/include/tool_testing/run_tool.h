// Running a command-line tool of the family as a user runs it, for the tools' tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tool_testing {

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended the program
  std::string out, err;
};

// Runs program with args, input on its standard input (from a file) and its standard output
// and error caught in files; the files are made in dir.
Outcome runTool(const std::string& program, const std::vector<std::string>& args,
                const std::string& input, const std::filesystem::path& dir);

// The whole content of a file ("" for none).
std::string slurp(const std::filesystem::path& path);

}  // namespace tool_testing
