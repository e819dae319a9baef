#include <rigprobe/core/activation.h>
#include <rigprobe/toolbelt/arrayfunctions.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include <rigprobe/core/functions.h>
#include <rigprobe/core/text.h>

namespace toolbelt {
namespace {

using core::Value;

// Moves one element to an absolute target. Both positions are read first, so a position outside
// the array fails in the value core before the array is touched.
Value moveElement(const Value& aArray, const Value& nFrom, const Value& nTo) {
  core::Array array = aArray.array();
  const std::int64_t from = nFrom.toInt();
  const std::int64_t to = nTo.toInt();
  array.at(from);
  array.at(to);
  const auto first = array.begin();
  if (from < to) {
    std::rotate(first + (from - 1), first + from, first + to);
  } else if (to < from) {
    std::rotate(first + (to - 1), first + (from - 1), first + from);
  }
  return aArray;
}

bool equalScalars(const Value& x, const Value& y, bool caseSensitive) {
  if (!caseSensitive && x.isString() && y.isString()) return core::UPPER(x) == core::UPPER(y);
  return x == y;
}

// Element-wise comparison of nested arrays without recursion, so that deep nesting cannot
// overflow the stack. A pair of arrays met again while it is still being compared (an array that
// contains itself) counts as equal there; the rest of its elements decide.
class ArrayComparison {
 public:
  bool run(const Value& first, const Value& second, bool caseSensitive) {
    if (!open(first, second, caseSensitive)) return false;
    while (!pending_.empty()) {
      Pending& top = pending_.back();
      if (top.next == top.first.size()) {
        onPath_.erase(top.key);
        pending_.pop_back();
        continue;
      }
      ++top.next;
      const Value x = top.first.at(static_cast<std::int64_t>(top.next));
      const Value y = top.second.at(static_cast<std::int64_t>(top.next));
      const bool caseMode = top.caseSensitive;
      if (x.typeLetter() != y.typeLetter()) return false;
      // Nested arrays always compare case-sensitively.
      const bool equal = x.isArray() ? open(x, y, true) : equalScalars(x, y, caseMode);
      if (!equal) return false;
    }
    return true;
  }

 private:
  struct Key {
    const void* first;
    const void* second;
    bool caseSensitive;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
      const std::hash<const void*> h;
      return h(k.first) ^ (h(k.second) * 31) ^ static_cast<std::size_t>(k.caseSensitive);
    }
  };
  struct Pending {
    core::Array first;
    core::Array second;
    std::size_t next;
    bool caseSensitive;
    Key key;
  };

  // Starts comparing two arrays; false when their lengths already differ.
  bool open(const Value& first, const Value& second, bool caseSensitive) {
    core::Array a = first.array();
    core::Array b = second.array();
    if (a.size() != b.size()) return false;
    const Key key{first.identity(), second.identity(), caseSensitive};
    if (onPath_.insert(key).second) pending_.push_back({a, b, 0, caseSensitive, key});
    return true;
  }

  std::vector<Pending> pending_;
  std::unordered_set<Key, KeyHash> onPath_;
};

// Appends a piece of text; anything but a string goes through the value core's concatenation,
// which reports the wrong kind.
void append(std::string& text, const Value& piece) {
  if (piece.isString()) {
    text += piece.str();
  } else {
    text = (Value(text) + piece).string();
  }
}

}  // namespace

Value AMOVE(const Value& aArray, const Value& nPos, const Value& nOffset) {
  core::Activation act("AMOVE");
  return moveElement(aArray, nPos, nPos + nOffset);
}

Value AMOVE2(const Value& aArray, const Value& nFrom, const Value& nTo) {
  core::Activation act("AMOVE2");
  return moveElement(aArray, nFrom, nTo);
}

Value ASWITCH(const Value& aArray, const Value& nPos1, const Value& nPos2) {
  core::Activation act("ASWITCH");
  core::Array array = aArray.array();
  Value& first = array.at(nPos1.toInt());
  Value& second = array.at(nPos2.toInt());
  std::swap(first, second);
  return aArray;
}

bool A2COMPARE(const Value& aFirst, const Value& aSecond) {
  core::Activation act("A2COMPARE");
  const core::Array first = aFirst.array();
  const core::Array second = aSecond.array();
  return first.at(1) == second.at(1) && first.at(2) == second.at(2);
}

bool ACOMPARE(const Value& aFirst, const Value& aSecond, const Value& lCaseSensitive) {
  core::Activation act("ACOMPARE");
  const bool caseSensitive = lCaseSensitive.isNil() || lCaseSensitive.logical();
  return ArrayComparison().run(aFirst, aSecond, caseSensitive);
}

Value ARRAY2STRING(const Value& aArray, const Value& cSep) {
  core::Activation act("ARRAY2STRING");
  const Value separator = cSep.isNil() ? Value(",") : cSep;
  const core::Array array = aArray.array();
  std::string text;
  // EMPTY of a string holds for every character alike, so the text built so far stays empty
  // exactly while every piece appended to it was empty.
  bool textEmpty = true;
  for (std::int64_t i = 1; i <= static_cast<std::int64_t>(array.size()); ++i) {
    const Value& element = array.at(i);
    if (!textEmpty) append(text, separator);
    append(text, element);
    textEmpty = textEmpty && core::EMPTY(element);
  }
  return text;
}

}  // namespace toolbelt
