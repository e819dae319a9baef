/*
 * Raises the error for a value that is not an array and backs the array view, which keeps the
 * array's representation without a reference of its own, asserts it is alive and hands out new
 * Array handles.
 */
#include "core_internal/views.h"

#include <cassert>

#include <rigprobe/core/error.h>
#include "model/representations.h"

namespace core {

void ArrayView::notArray(const Value& v) {
  raise(GenCode::Argument, "Array expected", "ArrayView", {v});
}

void ArrayView::checkAliveNow() const noexcept {
  assert(detail::alive(rep_));
}

ArrayView::ArrayView(const Array& array) noexcept : rep_(detail::Access::rep(array)) {
  checkAlive();
}

Array ArrayView::array() const noexcept {
  auto* rep = static_cast<detail::ArrayRep*>(rep_);
  detail::retain(rep);
  return detail::Access::adoptArray(rep);
}

}  // namespace core
