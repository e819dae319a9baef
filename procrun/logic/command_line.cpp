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

// Appends the arguments from position i on.
void readArguments(std::string_view line, std::size_t i, std::vector<std::string>& args) {
  for (i = skipBlanks(line, i); i < line.size(); i = skipBlanks(line, i)) {
    args.emplace_back();
    i = readArgument(line, i, args.back());
  }
}

// No file has a longer path (PATH_MAX less its zero), so longer names are not tried.
constexpr std::size_t kLongestPath = 4095;

// The program at the start of the line and where its arguments begin: the shortest of the
// blank-joined names that `runnable` accepts, else the first word.
std::pair<std::string, std::size_t> findProgram(std::string_view line,
                                                const ProgramTest& runnable) {
  const std::size_t start = skipBlanks(line, 0);
  std::string first;
  const std::size_t firstEnd = readProgramName(line, start, first);
  if (line.substr(start, firstEnd - start).find('"') != std::string_view::npos) {
    return {first, firstEnd};
  }
  bool tested = false;
  for (std::size_t end = firstEnd;;) {
    const std::size_t word = skipBlanks(line, end);
    std::size_t next = word;
    while (next < line.size() && !isBlank(line[next])) ++next;
    const bool longer = word < next && next - start <= kLongestPath &&
                        line.substr(word, next - word).find('"') == std::string_view::npos;
    // A name that nothing longer could replace needs no test.
    if (!longer && !tested) return {first, firstEnd};
    std::string name(line.substr(start, end - start));
    if (runnable(name)) return {name, end};
    tested = true;
    if (!longer) return {first, firstEnd};
    end = next;
  }
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = skipBlanks(line, 0);
  if (i == line.size()) return args;
  args.emplace_back();
  i = readProgramName(line, i, args.back());
  readArguments(line, i, args);
  return args;
}

std::vector<std::string> childArguments(std::string_view line, const ProgramTest& runnable) {
  if (skipBlanks(line, 0) == line.size()) return {};
  const auto [program, i] = findProgram(line, runnable);
  if (program == kCommandInterpreter) {
    const std::size_t switchStart = skipBlanks(line, i);
    std::size_t switchEnd = switchStart;
    while (switchEnd < line.size() && !isBlank(line[switchEnd])) ++switchEnd;
    if (isInterpreterSwitch(line.substr(switchStart, switchEnd - switchStart))) {
      const std::size_t rest = skipBlanks(line, switchEnd);
      return {program, "-c", std::string(line.substr(rest))};
    }
  }
  std::vector<std::string> args{program};
  readArguments(line, i, args);
  return args;
}

}  // namespace procrun
