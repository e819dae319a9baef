// ArrayView: an array looked at without a reference of its own, passed by value, for hot paths of
// the family's libraries where something else (the caller's value, an enclosing container) keeps
// it alive for as long as the view is used. The view gives an ordinary, owning handle on request,
// to keep the array beyond that. Debug builds check that the array is alive when the view is made.
// Objects have their public view, core::ObjectView (core/object.h).
#pragma once

#include <rigprobe/core/value.h>
#include "core_internal/array_items.h"
#include "core_internal/heads.h"

namespace core {

// A view of the array a value holds.
class CORE_API ArrayView {
 public:
  // Views the array the value holds; raises an ErrorObject (GenCode::Argument) for any other
  // value.
  explicit ArrayView(const Value& array) {
    if (!array.isArray()) [[unlikely]]
      notArray(array);
    rep_ = detail::arrayHeadOf(array);
    checkAlive();
  }
  ArrayView(const Array& array) noexcept;

  // The elements, 0-based; they stay where they are while nothing adds to or removes from the
  // array.
  ArrayItems& items() const noexcept { return rep_->items; }
  // The array, with a reference of its own.
  Array array() const noexcept;
  // Whether two views see the same array.
  bool operator==(const ArrayView& other) const noexcept { return rep_ == other.rep_; }

 private:
  [[noreturn]] static void notArray(const Value& v);
  void checkAlive() const noexcept {
#ifndef NDEBUG
    checkAliveNow();
#endif
  }
  void checkAliveNow() const noexcept;
  detail::ArrayHead* rep_;
};

}  // namespace core
