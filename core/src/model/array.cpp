// The array handle.
#include <rigprobe/core/error.h>
#include "model/representations.h"

namespace core {

Array::Array() : rep_(detail::ArrayRep::make(0)) {}
// Reserves exactly the list's length, then copies each item in, since initializer_list elements
// are const and cannot be moved.
Array::Array(std::initializer_list<Value> items) : rep_(detail::ArrayRep::make(items.size())) {
  for (const Value& v : items) rep_->items.push_back(v);
}
// The vector's capacity carries over: callers reserve before they hand the vector in.
Array::Array(std::vector<Value> items) : rep_(detail::ArrayRep::make(items.capacity())) {
  for (Value& v : items) rep_->items.push_back(std::move(v));
}
// The rep gets room for exactly last - first items, so a range of 3 values yields an array of size
// 3 with no spare capacity.
Array Array::taking(Value* first, Value* last) {
  const auto n = static_cast<std::size_t>(last - first);
  Array a(detail::ArrayRep::make(n));
  a.rep_->items.appendTaken(first, n);
  return a;
}
// Room and size are both n, so later add calls grow beyond the reserved room.
Array Array::ofSize(std::size_t n) {
  Array a(detail::ArrayRep::make(n));
  a.rep_->items.resize(n);
  return a;
}

std::size_t Array::size() const noexcept {
  return rep_->items.size();
}
Value* Array::begin() noexcept {
  return rep_->items.begin();
}
Value* Array::end() noexcept {
  return rep_->items.end();
}
const Value* Array::begin() const noexcept {
  return rep_->items.begin();
}
const Value* Array::end() const noexcept {
  return rep_->items.end();
}
void Array::add(Value v) {
  rep_->items.push_back(std::move(v));
}

// Indexes from 1: with size 3, at(1) is items[0] and at(3) is items[2], while 0, 4 or any negative
// n raise Bound with the array and index. The n < 1 test runs first, so the unsigned cast never
// sees a negative value.
Value& Array::at(std::int64_t n) {
  if (n < 1 || static_cast<std::uint64_t>(n) > rep_->items.size()) {
    raise(GenCode::Bound, "Array access out of bounds", "[]", {Value(*this), Value(n)});
  }
  return rep_->items[static_cast<std::size_t>(n - 1)];
}

const Value& Array::at(std::int64_t n) const {
  // The cast only shares the bounds check; the mutable overload changes nothing.
  return const_cast<Array*>(this)->at(n);
}

}  // namespace core
