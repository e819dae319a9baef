// The command-line conventions of the family's tools: options come before operands, "--" makes
// every later argument an operand, --help and --version answer on standard output, and any other
// argument that starts with a hyphen is a usage error, reported with a pointer to --help.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tool_common {

// The exit statuses every tool shares; 1 is each tool's own failure.
inline constexpr int kOk = 0;
inline constexpr int kUsage = 2;

struct Tool {
  const char* name;
  const char* version;
  const char* usage;            // the --help text
  const char* optionHint = "";  // follows the message about an unknown option
  bool dashIsOperand = false;   // "-" names standard input
};

// Writes "<tool>: <message>" and the pointer to --help to standard error; returns kUsage.
inline int usageError(const Tool& tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", tool.name, message.c_str(), tool.name);
  return kUsage;
}

struct Arguments {
  std::vector<std::string> operands;
  std::optional<int> exitStatus;  // set when the arguments are answered already, or wrong
};

inline Arguments readArguments(const Tool& tool, int argc, char** argv) {
  Arguments result;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnd || !arg.starts_with('-') || (tool.dashIsOperand && arg == "-")) {
      result.operands.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "--help") {
      std::fputs(tool.usage, stdout);
      result.exitStatus = kOk;
      return result;
    } else if (arg == "--version") {
      std::printf("%s %s\n", tool.name, tool.version);
      result.exitStatus = kOk;
      return result;
    } else {
      result.exitStatus =
          usageError(tool, "unknown option '" + std::string(arg) + "'" + tool.optionHint);
      return result;
    }
  }
  return result;
}

}  // namespace tool_common
