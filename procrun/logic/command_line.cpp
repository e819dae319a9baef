#include "logic/command_line.h"

namespace procrun {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::size_t skipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && isBlank(s[i])) ++i;
  return i;
}

// The program name: quotes only group, backslashes are never escapes. Returns the position
// after it.
std::size_t readProgramName(std::string_view s, std::size_t i, std::string& out) {
  bool quoted = false;
  for (; i < s.size() && (quoted || !isBlank(s[i])); ++i) {
    if (s[i] == '"') {
      quoted = !quoted;
    } else {
      out += s[i];
    }
  }
  return i;
}

// One further argument. Returns the position after it.
std::size_t readArgument(std::string_view s, std::size_t i, std::string& out) {
  bool quoted = false;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\\') {
      std::size_t end = i;
      while (end < s.size() && s[end] == '\\') ++end;
      const std::size_t count = end - i;
      if (end < s.size() && s[end] == '"') {
        out.append(count / 2, '\\');
        if (count % 2 == 1) {
          out += '"';  // an odd run escapes the quote
          ++end;
        }
      } else {
        out.append(count, '\\');
      }
      i = end;
    } else if (c == '"') {
      if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
        out += '"';  // a doubled quote inside quotes stands for one quote
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
    } else if (!quoted && isBlank(c)) {
      break;
    } else {
      out += c;
      ++i;
    }
  }
  return i;
}

bool isInterpreterSwitch(std::string_view token) {
  return token == "/c" || token == "/C";
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = skipBlanks(line, 0);
  if (i == line.size()) return args;
  args.emplace_back();
  i = readProgramName(line, i, args.back());
  for (i = skipBlanks(line, i); i < line.size(); i = skipBlanks(line, i)) {
    args.emplace_back();
    i = readArgument(line, i, args.back());
  }
  return args;
}

std::vector<std::string> childArguments(std::string_view line) {
  std::string program;
  std::size_t i = readProgramName(line, skipBlanks(line, 0), program);
  if (program == kCommandInterpreter) {
    const std::size_t switchStart = skipBlanks(line, i);
    std::size_t switchEnd = switchStart;
    while (switchEnd < line.size() && !isBlank(line[switchEnd])) ++switchEnd;
    if (isInterpreterSwitch(line.substr(switchStart, switchEnd - switchStart))) {
      const std::size_t rest = skipBlanks(line, switchEnd);
      return {program, "-c", std::string(line.substr(rest))};
    }
  }
  return splitCommandLine(line);
}

}  // namespace procrun
