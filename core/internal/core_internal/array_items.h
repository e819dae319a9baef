// ArrayItems: the elements of an array, 0-based and unchecked, for the algorithms of the core and
// of the family's libraries; reached through ArrayView (core_internal/views.h). Code outside the
// family goes through Array's 1-based, checked access.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <rigprobe/core/value.h>

namespace core {

namespace detail {
struct ArrayHead;
struct ArrayRep;
}  // namespace detail

// The elements of an array: contiguous and 0-based, with the operations of a vector. An array
// made at its final size keeps its elements in its own allocation, right after the two counts
// (where the pointer to storage of their own would be: a pair costs 48 bytes, not 64); growing
// past that moves them to storage of their own. Elements erased at the front leave a gap before
// the first element, closed only when nothing remains or when the back needs room and the gap is
// at least as large as what remains, so taking from the front of a long array, as a queue does,
// costs as little per element as taking from its back, and a drain moves nothing. The gap's
// first slot, no longer an element, remembers where the storage starts.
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

  // No elements, or those of a vector (assignment replaces them all); the vector's elements
  // raise std::bad_alloc only. Not copyable: the elements belong to one array.
  ArrayItems() noexcept : first_(nullptr) {}
  ArrayItems(std::vector<Value> items) : first_(nullptr) { *this = std::move(items); }
  ArrayItems(const ArrayItems&) = delete;
  ArrayItems& operator=(const ArrayItems&) = delete;
  ArrayItems& operator=(std::vector<Value> items) {
    clear();
    reserve(items.size());
    for (Value& v : items) new (data() + size_++) Value(std::move(v));
    return *this;
  }
  ~ArrayItems() {
    std::destroy_n(data(), size_);
    releaseStorage();
  }

  // Count, emptiness, iteration and 0-based access; raise nothing (an index out of range, or
  // front/back of no elements, is the caller's fault and is not checked).
  size_type size() const noexcept { return size_; }
  Value* data() noexcept { return isInline() ? inlineFirst() : first_; }
  const Value* data() const noexcept { return const_cast<ArrayItems*>(this)->data(); }
  bool empty() const noexcept { return size_ == 0; }
  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + size_; }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + size_; }
  Value& operator[](size_type i) noexcept { return data()[i]; }
  const Value& operator[](size_type i) const noexcept { return data()[i]; }
  Value& front() noexcept { return data()[0]; }
  const Value& front() const noexcept { return data()[0]; }
  Value& back() noexcept { return data()[size_ - 1]; }
  const Value& back() const noexcept { return data()[size_ - 1]; }

  // Appends x; growing raises std::bad_alloc only.
  void push_back(Value x) { emplace_back(std::move(x)); }
  template <class... A>
  // Builds an element in place at the end and gives it; growing raises std::bad_alloc only.
  Value& emplace_back(A&&... args) {
    if (size_ == room()) {
      // The new element is made before the old ones move: args may name one of them.
      Value v(std::forward<A>(args)...);
      grow();
      return *new (data() + size_++) Value(std::move(v));
    }
    return *new (data() + size_++) Value(std::forward<A>(args)...);
  }
  // Drops the last element, or all; raise nothing.
  void pop_back() noexcept { std::destroy_at(data() + --size_); }
  void clear() noexcept {
    std::destroy_n(data(), size_);
    size_ = 0;
  }
  // Sets the count (new elements are NIL); growing raises std::bad_alloc only.
  void resize(size_type n) {
    if (n < size_) {
      std::destroy(data() + n, data() + size_);
      size_ = static_cast<std::uint32_t>(n);
      return;
    }
    reserve(n);
    std::uninitialized_default_construct(data() + size_, data() + n);
    size_ = static_cast<std::uint32_t>(n);
  }
  // Makes room for n elements in all; raises std::bad_alloc only.
  void reserve(size_type n) {
    if (n > room() && !reclaimGap(n)) moveTo(n);
  }
  // Appends the n values from `from` on by their bytes, leaving NIL behind (a NIL value is all
  // zero bytes); growing raises std::bad_alloc only, and then nothing moved.
  void appendTaken(Value* from, size_type n) {
    static_assert(Kind{} == Kind::Nil);
    reserve(size_ + n);
    // Value by value: the arrays a reader makes are mostly short, too short for a call to pay.
    auto* to = reinterpret_cast<unsigned char*>(data() + size_);
    auto* taken = reinterpret_cast<unsigned char*>(from);
    for (size_type i = 0; i < n * sizeof(Value); i += sizeof(Value)) {
      std::memcpy(to + i, taken + i, sizeof(Value));
      std::memset(taken + i, 0, sizeof(Value));
    }
    size_ += static_cast<std::uint32_t>(n);
  }

  // Inserts x before pos, into the gap when pos is the front; gives x's position and raises
  // std::bad_alloc only.
  iterator insert(const_iterator pos, Value x) {
    const auto at = static_cast<size_type>(pos - begin());
    if (at == 0 && hasGap()) {  // a gap is only ever in storage of its own
      Value* start = storageStart();
      --first_;
      ++size_;
      room_ += 1;
      new (first_) Value(std::move(x));
      if (first_ == start) {
        room_ &= ~kGap;
      } else {
        rememberStart(start);
      }
      return first_;
    }
    if (size_ == room()) grow();
    Value* f = data();
    if (at == size_) {
      new (f + size_++) Value(std::move(x));
    } else {
      new (f + size_) Value(std::move(f[size_ - 1]));
      std::move_backward(f + at, f + size_ - 1, f + size_);
      f[at] = std::move(x);
      ++size_;
    }
    return f + at;
  }

  // Erases [first, last) or the element at pos and gives the position after them; erasing from
  // the front widens the gap instead of moving what follows. Raise nothing.
  iterator erase(const_iterator first, const_iterator last) {
    const auto from = static_cast<size_type>(first - begin());
    const auto to = static_cast<size_type>(last - begin());
    if (from == to) return begin() + from;
    if (from == 0 && to < size_ && isInline()) moveOutForGap();
    if (from == 0 && !isInline()) {
      Value* start = storageStart();
      std::destroy_n(first_, to);  // released now
      widenGap(start, to);
      return begin();
    }
    Value* out = std::move(begin() + to, end(), begin() + from);
    std::destroy(out, end());
    size_ -= static_cast<std::uint32_t>(to - from);
    return begin() + from;
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  // Takes the first element out, as a queue does: the others stay where they are, behind a
  // wider gap. The array must have an element; raises nothing.
  Value takeFront() noexcept {
    if (isInline()) [[unlikely]]
      return takeFrontInline();
    Value* start = storageStart();
    Value first(std::move(*first_));  // leaves NIL, which the start's address overwrites
    widenGap(start, 1);
    return first;
  }

 private:
  friend struct detail::ArrayHead;
  friend struct detail::ArrayRep;
  static constexpr std::uint32_t kInline = 1u << 31;  // the storage is the array's own
  static constexpr std::uint32_t kGap = 1u << 30;     // elements were erased at the front
  static constexpr std::uint32_t kRoom = kGap - 1;

  // takeFront of an array whose elements lie in its own allocation, which keeps no gap: apart,
  // so that the common case needs no registers saved.
  [[gnu::noinline]] Value takeFrontInline() noexcept {
    Value first = std::move(front());
    erase(begin());
    return first;
  }

  // Storage for room elements inside the array's allocation, from where first_ is on: first_
  // is neither set nor read while the storage is the array's own.
  struct InlineTag {};
  ArrayItems(InlineTag, std::uint32_t room) noexcept : room_(room | kInline) {}
  // The bytes of an array that keeps room elements in its own allocation, from its items on.
  static constexpr std::size_t inlineBytes(std::size_t room) noexcept {
    return offsetof(ArrayItems, first_) + room * sizeof(Value);
  }

  bool isInline() const noexcept { return room_ & kInline; }
  Value* inlineFirst() noexcept { return reinterpret_cast<Value*>(&first_); }
  size_type room() const noexcept { return room_ & kRoom; }
  bool hasGap() const noexcept { return room_ & kGap; }
  Value* storageStart() const noexcept {
    if (!hasGap()) return first_;
    Value* start;
    std::memcpy(&start, static_cast<const void*>(first_ - 1), sizeof start);
    return start;
  }
  void rememberStart(Value* start) noexcept {
    std::memcpy(static_cast<void*>(first_ - 1), &start, sizeof start);
  }

  void releaseStorage() noexcept {
    if (!isInline()) ::operator delete(storageStart());
  }

  // Room for one more element: the gap's, or storage of double the size, as a vector does.
  void grow() {
    if (!reclaimGap(size_ + 1)) moveTo(size_ ? 2 * static_cast<size_type>(size_) : 1);
  }

  // A Value holds no pointer into itself and its reference stays valid wherever its bytes go,
  // so elements are relocated by copying their bytes: one pass over them instead of a move
  // that clears each source and a destruction that visits it again.
  static void relocate(Value* to, Value* from, size_type n) noexcept {
    std::memmove(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(Value));
  }

  // Moves the elements to new storage of the given room, without a gap.
  void moveTo(size_type n) {
    if (n > kRoom) throw std::bad_alloc();
    auto* fresh = static_cast<Value*>(::operator new(n * sizeof(Value)));
    relocate(fresh, data(), size_);
    releaseStorage();
    first_ = fresh;
    room_ = static_cast<std::uint32_t>(n);
  }

  // The array's own storage cannot keep a gap: elements erased from its front move the rest to
  // storage of their own first, so that draining an array from the front stays linear. Without
  // memory for that, the erasure moves the elements down instead.
  void moveOutForGap() noexcept {
    try {
      moveTo(room());
    } catch (const std::bad_alloc&) {
    }
  }

  // Closes the gap when that gives room for n elements and the gap is at least as large as the
  // elements: each move then pays for a slot that an element added later takes, so adding stays
  // linear however a queue's puts and gets interleave. A drain moves nothing.
  bool reclaimGap(size_type n) noexcept {
    if (!hasGap()) return false;
    const auto gap = static_cast<size_type>(first_ - storageStart());
    if (n > room() + gap || gap < size_) return false;
    closeGap();
    return true;
  }

  // Counts the first n elements, already gone, to the gap before the others (storage of the
  // array's own starts at start); with none left the gap closes, which moves nothing.
  void widenGap(Value* start, size_type n) noexcept {
    first_ += n;
    size_ -= static_cast<std::uint32_t>(n);
    room_ = (room_ | kGap) - static_cast<std::uint32_t>(n);
    rememberStart(start);
    if (size_ == 0) closeGap();
  }

  // Moves the elements down to the start of the storage.
  void closeGap() noexcept {
    Value* start = storageStart();
    const auto gap = static_cast<std::uint32_t>(first_ - start);
    relocate(start, first_, size_);
    first_ = start;
    room_ = (room_ & ~kGap) + gap;
  }

  std::uint32_t size_ = 0;
  std::uint32_t room_ = 0;  // elements that fit from the first on, and the two flags above
  // The first element in storage of the array's own (the first in use, after a gap); where
  // the elements lie when they are in the array's allocation. Last, for those; no default, which
  // would overwrite the first of them.
  Value* first_;
};

}  // namespace core
