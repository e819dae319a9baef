// STRTRANAT: counted replacement of occurrences found without regard to case.
#include <array>
#include <string>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/text.h>
#include <rigprobe/toolbelt/strings.h>

namespace toolbelt {

namespace {

using ByteTable = std::array<unsigned char, 256>;

const ByteTable& upperTable() {
  static const ByteTable table = [] {
    ByteTable t;
    for (int b = 0; b < 256; ++b) t[b] = core::upperByte(static_cast<unsigned char>(b));
    return t;
  }();
  return table;
}

// Finds a text in another, comparing the bytes by their upper-case form.
class CaselessFinder {
 public:
  explicit CaselessFinder(std::string_view needle)
      : needle_(needle), upper_(upperTable()), first_(upper_[byte(needle[0])]) {}

  // Position of the first occurrence at or after from; npos when there is none.
  std::size_t find(std::string_view hay, std::size_t from) const {
    if (hay.size() < needle_.size()) return std::string_view::npos;
    const std::size_t last = hay.size() - needle_.size();
    for (std::size_t i = from; i <= last; ++i) {
      if (upper_[byte(hay[i])] == first_ && matchesAt(hay, i)) return i;
    }
    return std::string_view::npos;
  }

 private:
  static unsigned char byte(char c) { return static_cast<unsigned char>(c); }
  bool matchesAt(std::string_view hay, std::size_t at) const {
    for (std::size_t j = 1; j < needle_.size(); ++j) {
      if (upper_[byte(hay[at + j])] != upper_[byte(needle_[j])]) return false;
    }
    return true;
  }

  std::string_view needle_;
  const ByteTable& upper_;
  unsigned char first_;
};

double countArgument(const core::Value& n) {
  return n.isNil() ? 0.0 : n.toDouble();
}

}  // namespace

// Every replacement resumes the search just after the inserted text, so the occurrences are
// those of the original text, left to right and not overlapping; the result is therefore built
// in one pass instead of re-assembling the text at each replacement.
core::Value STRTRANAT(const core::Value& cText, const core::Value& cSearch,
                      const core::Value& cReplace, const core::Value& nStart,
                      const core::Value& nCount) {
  core::Activation act("STRTRANAT");
  if (cSearch.isNil() || cSearch.str().empty()) return cText;
  const std::string_view text = cText.str();
  const std::string_view search = cSearch.str();
  const std::string_view replacement = cReplace.isNil() ? std::string_view() : cReplace.str();
  const double start = countArgument(nStart);
  const double limit = countArgument(nCount);

  const CaselessFinder finder(search);
  std::string out;
  std::size_t copied = 0, from = 0;
  double found = 0, replaced = 0;
  for (;;) {
    const std::size_t at = finder.find(text, from);
    if (at == std::string_view::npos) break;
    ++found;
    if (start == 0 || found >= start) {
      if (out.empty()) out.reserve(text.size());
      out.append(text.substr(copied, at - copied)).append(replacement);
      copied = at + search.size();
      ++replaced;
    }
    from = at + search.size();
    if (limit != 0 && replaced >= limit) break;
  }
  if (replaced == 0) return cText;
  out.append(text.substr(copied));
  return core::Value(std::move(out));
}

}  // namespace toolbelt
