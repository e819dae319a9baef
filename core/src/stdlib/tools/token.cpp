// TOKEN and NUMTOKEN over one tokenizer, so that counting and picking agree.
#include <string>

#include <rigprobe/core/tools.h>
#include "stdlib/argument_checks.h"

namespace core {

namespace {

// A NIL delimiter means a single blank; any other value is taken through str().
std::string_view delimiterOf(const Value& cDelim) {
  return cDelim.isNil() ? std::string_view(" ") : cDelim.str();
}

// Counts are whole numbers, saturated: a skip or a token number beyond every text is no error.
std::int64_t countOf(const Value& n, const char* operation) {
  if (!n.isNumeric()) detail::argumentError(operation, {n});
  return detail::wholeNumber(n);
}

// NIL, zero or a negative skip all give 0, which tokenize reads as "any run of delimiters is one
// gap".
std::size_t skipOf(const Value& nSkip, const char* operation) {
  if (nSkip.isNil()) return 0;
  const std::int64_t n = countOf(nSkip, operation);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

// With skip 0, leading delimiters are dropped and each run after a token is one separator: "a  b"
// on " " gives "a","b". With skip k, at most k delimiters are taken per gap and the rest start
// empty tokens: skip 1 gives "a","","b". A lone trailing delimiter adds no token. An empty
// delimiter makes the whole text one token, and none for empty text.
std::vector<std::string_view> tokenize(std::string_view text, std::string_view delim,
                                       std::size_t skip) {
  std::vector<std::string_view> out;
  if (delim.empty()) {
    if (!text.empty()) out.push_back(text);
    return out;
  }
  const auto startsDelim = [&](std::size_t pos) {
    return text.compare(pos, delim.size(), delim) == 0;
  };
  std::size_t pos = 0;
  if (skip == 0) {
    while (pos < text.size() && startsDelim(pos)) pos += delim.size();
  }
  while (pos < text.size()) {
    std::size_t end = text.find(delim, pos);
    if (end == std::string_view::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    if (end == text.size()) break;
    pos = end + delim.size();
    // run starts at 1 because the delimiter found at end has already been consumed.
    for (std::size_t run = 1; (skip == 0 || run < skip) && startsDelim(pos); ++run) {
      pos += delim.size();
    }
  }
  return out;
}

Value NUMTOKEN(const Value& cText, const Value& cDelim, const Value& nSkip) {
  return Value(tokenize(cText.str(), delimiterOf(cDelim), skipOf(nSkip, "NUMTOKEN")).size());
}

Value TOKEN(const Value& cText, const Value& cDelim, const Value& nToken, const Value& nSkip) {
  const auto all = tokenize(cText.str(), delimiterOf(cDelim), skipOf(nSkip, "TOKEN"));
  const std::int64_t n = nToken.isNil() ? 1 : countOf(nToken, "TOKEN");
  // Token numbers below 1 or past the last token give an empty string, not an error.
  if (n < 1 || static_cast<std::uint64_t>(n) > all.size()) return Value("");
  return Value(all[static_cast<std::size_t>(n - 1)]);
}

}  // namespace core
