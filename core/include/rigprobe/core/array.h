// Arrays: the shared, 1-based array (Array).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include <rigprobe/core/value.h>

#include <rigprobe/core/api.h>
#include <rigprobe/core/counted.h>

namespace core {

// ---------------------------------------------------------------------------------------------
// ValueArray: ordered, 1-based, growable, shared by reference.
//
// An array has no lock. Several threads may read one array at once (size, at, iteration,
// copying its elements out, ASCAN, AEVAL without storing) while no thread changes it. A change
// (assigning an element through at or operator[], add, and every array function that changes
// the array) must not overlap any other use of the same array from another thread: an array
// shared for changing is used only under one lock, such as the SYNC lock of the object that
// keeps it. Copying and dropping Array handles is safe on any thread (value.h).
class CORE_API Array {
 public:
  // A new empty array, or one with the given elements; a new array shares nothing with another.
  // Raise std::bad_alloc only.
  Array();
  Array(std::initializer_list<Value> items);
  static Array ofSize(std::size_t n);  // n NIL elements
  explicit Array(std::vector<Value> items);
  // A new array of exactly these elements, moved out of the range; raises std::bad_alloc only.
  static Array taking(Value* first, Value* last);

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
  // Iteration over the elements, first to last; the iterators stay valid while nothing adds to
  // or removes from the array. They raise nothing.
  Value* begin() noexcept;
  Value* end() noexcept;
  const Value* begin() const noexcept;
  const Value* end() const noexcept;

  // True when both hold the same array (identity); raises nothing.
  bool same(const Array& o) const noexcept { return rep_ == o.rep_; }

 private:
  friend class Value;
  friend struct detail::Access;
  explicit Array(detail::ArrayRep* rep) noexcept : rep_(rep) {}
  detail::Counted* asCounted() const noexcept { return detail::headerOf(rep_); }
  detail::ArrayRep* rep_;
};

}  // namespace core
