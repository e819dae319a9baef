// Arrays: the elements of an array (ArrayItems) and the shared, 1-based array (Array).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/value.h"

#include "core/api.h"
#include "core/counted.h"

namespace core {

// ---------------------------------------------------------------------------------------------
// The elements of an array: contiguous and 0-based, with the operations of a vector. Elements
// erased at the front leave a gap before the first element that is closed only once it is
// larger than what remains, so taking from the front of a long array, as a queue does, costs
// as little per element as taking from its back.
class ArrayItems {
 public:
  // The container types of the standard library: elements are Values, iterators plain pointers.
  using value_type = Value;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = Value&;
  using const_reference = const Value&;
  using iterator = Value*;
  using const_iterator = const Value*;

  // No elements, or those of a vector (assignment replaces them all); raise nothing.
  ArrayItems() = default;
  ArrayItems(std::vector<Value> items) noexcept : store_(std::move(items)) {}
  ArrayItems& operator=(std::vector<Value> items) noexcept {
    store_ = std::move(items);
    gap_ = 0;
    return *this;
  }

  // Count, emptiness, iteration and 0-based access; raise nothing (an index out of range, or
  // front/back of no elements, is the caller's fault and is not checked).
  size_type size() const noexcept { return store_.size() - gap_; }
  bool empty() const noexcept { return size() == 0; }
  iterator begin() noexcept { return store_.data() + gap_; }
  iterator end() noexcept { return store_.data() + store_.size(); }
  const_iterator begin() const noexcept { return store_.data() + gap_; }
  const_iterator end() const noexcept { return store_.data() + store_.size(); }
  Value& operator[](size_type i) noexcept { return store_[gap_ + i]; }
  const Value& operator[](size_type i) const noexcept { return store_[gap_ + i]; }
  Value& front() noexcept { return store_[gap_]; }
  const Value& front() const noexcept { return store_[gap_]; }
  Value& back() noexcept { return store_.back(); }
  const Value& back() const noexcept { return store_.back(); }

  // Append, build in place at the end, drop the last, drop all, set the count (new elements are
  // NIL) and reserve room; growing raises std::bad_alloc only.
  void push_back(Value x) { store_.push_back(std::move(x)); }
  template <class... A>
  Value& emplace_back(A&&... args) {
    return store_.emplace_back(std::forward<A>(args)...);
  }
  void pop_back() { store_.pop_back(); }
  void clear() noexcept {
    store_.clear();
    gap_ = 0;
  }
  void resize(size_type n) { store_.resize(gap_ + n); }
  void reserve(size_type n) { store_.reserve(gap_ + n); }

  // Inserts x before pos, into the gap when pos is the front; gives x's position and raises
  // std::bad_alloc only.
  iterator insert(const_iterator pos, Value x) {
    const auto at = static_cast<size_type>(pos - begin());
    if (at == 0 && gap_ > 0) {
      store_[--gap_] = std::move(x);
    } else {
      store_.insert(store_.begin() + static_cast<difference_type>(gap_ + at), std::move(x));
    }
    return begin() + at;
  }

  // Erases [first, last) or the element at pos and gives the position after them; erasing from
  // the front widens the gap instead of moving what follows. Raise nothing.
  iterator erase(const_iterator first, const_iterator last) {
    const auto from = static_cast<size_type>(first - begin());
    const auto to = static_cast<size_type>(last - begin());
    if (from == 0 && to > 0) {
      for (size_type i = gap_; i < gap_ + to; ++i) store_[i] = Value();  // released now
      gap_ += to;
      if (gap_ > size()) closeGap();
      return begin();
    }
    const auto base = store_.begin() + static_cast<difference_type>(gap_);
    store_.erase(base + static_cast<difference_type>(from),
                 base + static_cast<difference_type>(to));
    return begin() + from;
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

 private:
  // Moves the elements down to the start of the storage: each costs one move per gap at
  // least as large as the elements, so one per element erased before it, on average.
  void closeGap() {
    store_.erase(store_.begin(), store_.begin() + static_cast<difference_type>(gap_));
    gap_ = 0;
  }

  std::vector<Value> store_;
  size_type gap_ = 0;  // elements of store_ before the first element
};

// ---------------------------------------------------------------------------------------------
// ValueArray: ordered, 1-based, growable, shared by reference.
class CORE_API Array {
 public:
  // A new empty array, or one with the given elements; a new array shares nothing with another.
  // Raise std::bad_alloc only.
  Array();
  Array(std::initializer_list<Value> items);
  static Array ofSize(std::size_t n);  // n NIL elements
  explicit Array(std::vector<Value> items);

  // Copies share the array; none of them raises.
  Array(const Array& o) noexcept : rep_(o.rep_) { detail::retain(asCounted()); }
  Array(Array&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  Array& operator=(Array o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~Array() { detail::release(asCounted()); }

  // Number of elements and whether there are none; raise nothing.
  std::size_t size() const noexcept;
  bool empty() const noexcept { return size() == 0; }

  // Element n, 1-based. An index outside 1 .. size raises an ErrorObject (GenCode::Bound).
  Value& at(std::int64_t n);
  const Value& at(std::int64_t n) const;
  // Element n, 1-based, as at(): raises an ErrorObject (GenCode::Bound) outside 1 .. size.
  Value& operator[](std::int64_t n) { return at(n); }
  const Value& operator[](std::int64_t n) const { return at(n); }

  // Appends v; raises std::bad_alloc only.
  void add(Value v);
  // The elements, 0-based, for algorithms of the core and the libraries; raises nothing.
  ArrayItems& items() noexcept;
  const ArrayItems& items() const noexcept;
  // Iteration over the elements; raises nothing.
  auto begin() noexcept { return items().begin(); }
  auto end() noexcept { return items().end(); }
  auto begin() const noexcept { return items().begin(); }
  auto end() const noexcept { return items().end(); }

  // True when both hold the same array (identity); raises nothing.
  bool same(const Array& o) const noexcept { return rep_ == o.rep_; }

 private:
  friend class Value;
  friend struct detail::Access;
  explicit Array(detail::ArrayRep* rep) noexcept : rep_(rep) {}
  detail::Counted* asCounted() const noexcept;
  detail::ArrayRep* rep_;
};

}  // namespace core
