// The array handle.
#include "core/error.h"
#include "model/representations.h"

namespace core {

Array::Array() : rep_(new detail::ArrayRep) {}
Array::Array(std::initializer_list<Value> items) : rep_(new detail::ArrayRep(items)) {}
Array::Array(std::vector<Value> items) : rep_(new detail::ArrayRep(std::move(items))) {}
Array Array::ofSize(std::size_t n) {
  return Array(std::vector<Value>(n));
}

detail::Counted* Array::asCounted() const noexcept {
  return rep_;
}
std::size_t Array::size() const noexcept {
  return rep_->items.size();
}
ArrayItems& Array::items() noexcept {
  return rep_->items;
}
const ArrayItems& Array::items() const noexcept {
  return rep_->items;
}
void Array::add(Value v) {
  rep_->items.push_back(std::move(v));
}

Value& Array::at(std::int64_t n) {
  if (n < 1 || static_cast<std::uint64_t>(n) > rep_->items.size()) {
    raise(GenCode::Bound, "Array access out of bounds", "[]", {Value(*this), Value(n)});
  }
  return rep_->items[static_cast<std::size_t>(n - 1)];
}

const Value& Array::at(std::int64_t n) const {
  return const_cast<Array*>(this)->at(n);
}

}  // namespace core
