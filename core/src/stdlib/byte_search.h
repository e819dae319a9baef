// Finding a byte pattern in a text in linear time whatever the pattern. A naive search costs
// text length x pattern length on inputs such as "aaaa..." searched for "aa...ab"; this one
// never looks back at the text (Knuth-Morris-Pratt) and jumps to candidate first bytes.
#pragma once

#include <cstring>
#include <string_view>
#include <vector>

namespace core::detail {

class BytePattern {
 public:
  // The pattern must not be empty and must outlive the searcher.
  explicit BytePattern(std::string_view pattern) : pattern_(pattern), border_(pattern.size(), 0) {
    std::size_t k = 0;
    for (std::size_t i = 1; i < pattern_.size(); ++i) {
      while (k > 0 && pattern_[i] != pattern_[k]) k = border_[k - 1];
      if (pattern_[i] == pattern_[k]) ++k;
      border_[i] = k;
    }
  }

  std::size_t size() const noexcept { return pattern_.size(); }

  // Offset of the first occurrence that starts at or after `from`; npos when there is none.
  std::size_t findIn(std::string_view text, std::size_t from) const noexcept {
    std::size_t k = 0;  // bytes of the pattern matched so far
    for (std::size_t i = from; i < text.size(); ++i) {
      if (k == 0) {
        const void* hit = std::memchr(text.data() + i, pattern_[0], text.size() - i);
        if (hit == nullptr) return std::string_view::npos;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
      }
      while (k > 0 && text[i] != pattern_[k]) k = border_[k - 1];
      if (text[i] == pattern_[k]) ++k;
      if (k == pattern_.size()) return i + 1 - k;
    }
    return std::string_view::npos;
  }

 private:
  std::string_view pattern_;
  std::vector<std::size_t> border_;  // longest proper border of each pattern prefix
};

}  // namespace core::detail
