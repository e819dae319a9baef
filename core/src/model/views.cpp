#include "core_internal/views.h"

#include <cassert>

#include <rigprobe/core/error.h>
#include "model/representations.h"

namespace core {

ArrayView::ArrayView(const Value& array) {
  if (!array.isArray()) raise(GenCode::Argument, "Array expected", "ArrayView", {array});
  rep_ = detail::arrayRep(array);
  assert(detail::alive(rep_));
}

ArrayView::ArrayView(const Array& array) noexcept : rep_(detail::Access::rep(array)) {
  assert(detail::alive(rep_));
}

ArrayItems& ArrayView::items() const noexcept {
  return rep_->items;
}

Array ArrayView::array() const noexcept {
  detail::retain(rep_);
  return detail::Access::adoptArray(rep_);
}

}  // namespace core
