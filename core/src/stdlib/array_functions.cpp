// The runtime's array functions.
#include <rigprobe/core/arrays.h>

#include <algorithm>
#include <unordered_map>

#include <rigprobe/core/error.h>
#include <rigprobe/core/functions.h>
#include "core_internal/views.h"
#include "model/representations.h"
#include "stdlib/argument_checks.h"

namespace core {

namespace {

// For operations that evaluate a caller's block: a reference of their own keeps the array
// alive even if the block drops every other holder.
Array arrayArg(const Value& a, const char* op) {
  if (!a.isArray()) raise(GenCode::Argument, "Array required", op, {a});
  return a.array();
}

// For operations that run no caller code: the caller's value keeps the array alive.
ArrayItems& itemsArg(const Value& a, const char* op) {
  if (!a.isArray()) raise(GenCode::Argument, "Array required", op, {a});
  return detail::arrayRep(a)->items;
}

// An optional block or logical argument: NIL leaves it out, another kind is a mistake that
// must not pass as "left out".
void optionalArg(const Value& x, bool (Value::*isKind)() const noexcept, const char* description,
                 const char* op, std::initializer_list<Value> args) {
  if (!x.isNil() && !(x.*isKind)()) raise(GenCode::Argument, description, op, args);
}

std::int64_t intArg(const Value& n, const char* op) {
  if (!n.isNumeric()) raise(GenCode::Argument, "Numeric required", op, {n});
  return n.toInt();
}

// Position n of an array of length len, which must lie in 1 .. len + extra.
std::size_t position(const Value& n, std::size_t len, std::size_t extra, const char* op,
                     const Value& a) {
  std::int64_t p = intArg(n, op);
  if (p < 1 || static_cast<std::uint64_t>(p) > len + extra) {
    raise(GenCode::Bound, "Array access out of bounds", op, {a, n});
  }
  return static_cast<std::size_t>(p - 1);
}

// The 0-based range [first, last) named by nStart/nCount, clamped to the array; a start or
// count beyond the integral range clamps like any other rather than overflowing.
struct Range {
  std::size_t first, last;
};
std::int64_t boundArg(const Value& n, const char* op) {
  if (!n.isNumeric()) raise(GenCode::Argument, "Numeric required", op, {n});
  return detail::wholeNumber(n);
}
Range range(const Value& nStart, const Value& nCount, std::size_t len, const char* op) {
  std::int64_t start = nStart.isNil() ? 1 : boundArg(nStart, op);
  if (start < 1) start = 1;
  std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(start - 1), len);
  std::size_t last = len;
  if (!nCount.isNil()) {
    std::int64_t count = boundArg(nCount, op);
    last = count <= 0 ? first
                      : first + std::min<std::size_t>(static_cast<std::size_t>(count), len - first);
  }
  return {first, last};
}

// Stable bottom-up merge sort. Unlike the standard algorithms it stays within bounds whatever
// the comparison answers, so a caller's block that is not a strict ordering cannot corrupt it.
template <class Less>
void mergeSort(std::vector<Value>& v, Less less) {
  std::vector<Value> buffer(v.size());
  for (std::size_t width = 1; width < v.size(); width *= 2) {
    for (std::size_t lo = 0; lo < v.size(); lo += 2 * width) {
      std::size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) buffer[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
      while (i < mid) buffer[k++] = v[i++];
      while (j < hi) buffer[k++] = v[j++];
    }
    v.swap(buffer);
  }
}

}  // namespace

Value ARRAY(const Value& n) {
  std::int64_t size = intArg(n, "ARRAY");
  if (size < 0 || size > (std::int64_t{1} << 32)) {
    raise(GenCode::Bound, "Array size out of range", "ARRAY", {n});
  }
  return Value(Array::ofSize(static_cast<std::size_t>(size)));
}

Value AADD(const Value& a, const Value& x, const Value& nPos) {
  auto& items = itemsArg(a, "AADD");
  if (nPos.isNil()) {
    items.push_back(x);
  } else {
    std::size_t at = position(nPos, items.size(), 1, "AADD", a);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), x);
  }
  return x;
}

Value ADEL(const Value& a, const Value& n) {
  auto& items = itemsArg(a, "ADEL");
  std::size_t at = position(n, items.size(), 0, "ADEL", a);
  std::move(items.begin() + static_cast<std::ptrdiff_t>(at) + 1, items.end(),
            items.begin() + static_cast<std::ptrdiff_t>(at));
  items.back() = Value();
  return a;
}

Value AINS(const Value& a, const Value& n, const Value& x) {
  auto& items = itemsArg(a, "AINS");
  std::size_t at = position(n, items.size(), 0, "AINS", a);
  std::move_backward(items.begin() + static_cast<std::ptrdiff_t>(at), items.end() - 1, items.end());
  items[at] = x;
  return a;
}

Value AREMOVE(const Value& a, const Value& n, const Value& nCount) {
  auto& items = itemsArg(a, "AREMOVE");
  std::size_t at = position(n, items.size(), 0, "AREMOVE", a);
  std::int64_t count = nCount.isNil() ? 1 : intArg(nCount, "AREMOVE");
  if (count < 0 || static_cast<std::uint64_t>(count) > items.size() - at) {
    raise(GenCode::Bound, "Array access out of bounds", "AREMOVE", {a, n, nCount});
  }
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(at),
              items.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(count)));
  return a;
}

Value ASIZE(const Value& a, const Value& n) {
  auto& items = itemsArg(a, "ASIZE");
  std::int64_t size = intArg(n, "ASIZE");
  if (size < 0 || size > (std::int64_t{1} << 32)) {
    raise(GenCode::Bound, "Array size out of range", "ASIZE", {a, n});
  }
  items.resize(static_cast<std::size_t>(size));
  return a;
}

Value ATAIL(const Value& a) {
  auto& items = itemsArg(a, "ATAIL");
  return items.empty() ? Value() : items.back();
}

Value AFILL(const Value& a, const Value& x, const Value& nStart, const Value& nCount) {
  Array arr = arrayArg(a, "AFILL");
  Range r = range(nStart, nCount, arr.size(), "AFILL");
  std::fill(arr.begin() + static_cast<std::ptrdiff_t>(r.first),
            arr.begin() + static_cast<std::ptrdiff_t>(r.last), x);
  return a;
}

Value ACLONE(const Value& a) {
  Array source = arrayArg(a, "ACLONE");
  // Iterative copy: each pending entry names a fresh array whose nested arrays still point at
  // their sources. Arrays that occur more than once are copied once, so shared structure and
  // cycles are kept instead of looping.
  Array result(std::vector<Value>(source.begin(), source.end()));
  std::vector<Array> pending{result};
  std::unordered_map<const void*, Array> copies{{a.identity(), result}};
  while (!pending.empty()) {
    Array copy = std::move(pending.back());
    pending.pop_back();
    for (Value& v : copy) {
      if (!v.isArray()) continue;
      auto [it, fresh] = copies.try_emplace(v.identity(), Array());
      if (fresh) {
        const Array original = v.array();
        it->second = Array(std::vector<Value>(original.begin(), original.end()));
        pending.push_back(it->second);
      }
      v = Value(it->second);
    }
  }
  return Value(result);
}

Value ASCAN(const Value& a, const Value& x, const Value& nStart, const Value& nCount) {
  Array arr = arrayArg(a, "ASCAN");
  Range r = range(nStart, nCount, arr.size(), "ASCAN");
  if (x.isBlock()) {
    Block b = x.block();
    // The block may change the array; re-read its length on every step.
    for (std::size_t i = r.first; i < r.last && i < arr.size(); ++i) {
      Value element = ArrayView(arr).items()[i];
      if (b(element).isTrue()) return Value(static_cast<std::int64_t>(i + 1));
    }
    return Value(0);
  }
  const auto& items = ArrayView(arr).items();
  for (std::size_t i = r.first; i < r.last; ++i) {
    if (plainEquals(items[i], x)) return Value(static_cast<std::int64_t>(i + 1));
  }
  return Value(0);
}

Value AEVAL(const Value& a, const Value& b, const Value& nStart, const Value& nCount,
            const Value& lAssign) {
  Array arr = arrayArg(a, "AEVAL");
  if (!b.isBlock()) raise(GenCode::Argument, "Code block required", "AEVAL", {a, b});
  optionalArg(lAssign, &Value::isLogical, "Logical required", "AEVAL",
              {a, b, nStart, nCount, lAssign});
  Block block = b.block();
  Range r = range(nStart, nCount, arr.size(), "AEVAL");
  bool assign = lAssign.isTrue();
  for (std::size_t i = r.first; i < r.last && i < arr.size(); ++i) {
    Value element = ArrayView(arr).items()[i];
    Value result = block(element, static_cast<std::int64_t>(i + 1));
    if (assign && i < arr.size()) ArrayView(arr).items()[i] = std::move(result);
  }
  return a;
}

Value ASORT(const Value& a, const Value& nStart, const Value& nCount, const Value& b) {
  Array arr = arrayArg(a, "ASORT");
  optionalArg(b, &Value::isBlock, "Code block required", "ASORT", {a, nStart, nCount, b});
  Range r = range(nStart, nCount, arr.size(), "ASORT");
  // Sort a copy so that a block that changes the array cannot corrupt the sort.
  std::vector<Value> part(arr.begin() + static_cast<std::ptrdiff_t>(r.first),
                          arr.begin() + static_cast<std::ptrdiff_t>(r.last));
  if (b.isBlock()) {
    Block block = b.block();
    mergeSort(part, [&](const Value& x, const Value& y) { return block(x, y).isTrue(); });
  } else {
    mergeSort(part, [](const Value& x, const Value& y) { return compare(x, y) < 0; });
  }
  auto& items = ArrayView(arr).items();
  if (items.size() >= r.last) {
    std::move(part.begin(), part.end(), items.begin() + static_cast<std::ptrdiff_t>(r.first));
  }
  return a;
}

}  // namespace core
