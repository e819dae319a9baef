// JSON_PRETTY_OUT and JSON_CONDENSE_OUT: JSON text re-laid out by its tokens, without reading
// values. Control bytes are removed first (also inside string literals); the text between two
// tokens is a gap; the text after the last token is dropped. Both run in time linear in the text:
// the scanner is, and pretty lines are indented no deeper than kPrettyIndentLimit levels, deeper
// containers being written condensed.
#include <algorithm>
#include <string>

#include <rigprobe/core/activation.h>
#include <rigprobe/jsonkit/json.h>
#include "memory_guard.h"
#include "token_expression.h"

namespace jsonkit {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

std::string withoutControlBytes(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 32) clean.push_back(c);
  }
  return clean;
}

std::string_view trimBlanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Calls f (gap, token) for every token of the cleaned text, both blank-trimmed. Returns false
// when the text has no token.
template <class F>
bool forEachToken(std::string_view clean, F&& f) {
  tokens::Cursor cursor(clean);
  std::size_t previousEnd = 0;
  bool any = false;
  for (tokens::Span s{}; cursor.next(s); any = true) {
    f(trimBlanks(clean.substr(previousEnd, s.offset - previousEnd)),
      trimBlanks(tokens::textOf(clean, s)));
    previousEnd = s.offset + s.length;
  }
  return any;
}

class PrettyWriter {
 public:
  void add(std::string_view gap, std::string_view token) {
    if (condensed(token.front())) {
      out_ += gap;
      out_ += token;
      return;
    }
    addGap(gap);
    switch (token.front()) {
      case '}':
      case ']':
        --level_;
        newLine();
        out_ += token;
        return;
      case '{':
      case '[':
        newLine();
        out_ += token;
        ++level_;
        newLine();
        return;
      default:
        out_ += token;
    }
  }
  std::string take() { return std::move(out_); }

 private:
  // Containers opened deeper than kPrettyIndentLimit levels are written condensed, with their
  // opening and closing brackets: on the line where the container at the limit holds them.
  bool condensed(char first) {
    switch (first) {
      case '{':
      case '[':
        if (level_ < kPrettyIndentLimit) return false;
        ++level_;
        return true;
      case '}':
      case ']':
        if (level_ <= kPrettyIndentLimit) return false;
        --level_;
        return true;
      default:
        return level_ > kPrettyIndentLimit;
    }
  }

  // A gap that starts with a colon or a comma counts as one: stray text after it is dropped
  // like any other stray text, the line structure stays.
  void addGap(std::string_view gap) {
    if (gap.empty()) return;
    if (gap.front() == ':') {
      out_ += " : ";
    } else if (gap.front() == ',') {
      out_ += " ,";
      newLine();
    }
  }
  void newLine() {
    out_ += kLineBreak;
    if (level_ > 0) out_.append(3 * static_cast<std::size_t>(level_), ' ');
  }

  std::string out_;
  int level_ = 0;
};

}  // namespace

core::Value JSON_PRETTY_OUT(const core::Value& cJson) {
  core::Activation act("JSON_PRETTY_OUT");
  return memoryGuarded("JSON_PRETTY_OUT", [&] {
    std::string clean = withoutControlBytes(cJson.isNil() ? std::string_view() : cJson.str());
    PrettyWriter pretty;
    const bool any = forEachToken(
        clean, [&](std::string_view gap, std::string_view token) { pretty.add(gap, token); });
    return core::Value(any ? pretty.take() : std::move(clean));
  });
}

core::Value JSON_CONDENSE_OUT(const core::Value& cJson) {
  core::Activation act("JSON_CONDENSE_OUT");
  return memoryGuarded("JSON_CONDENSE_OUT", [&] {
    std::string clean = withoutControlBytes(cJson.isNil() ? std::string_view() : cJson.str());
    std::string out;
    out.reserve(clean.size());
    const bool any = forEachToken(clean, [&](std::string_view gap, std::string_view token) {
      out += gap;
      out += token;
    });
    return core::Value(any ? std::move(out) : std::move(clean));
  });
}

}  // namespace jsonkit
