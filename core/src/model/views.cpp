#include "core_internal/views.h"

#include <cassert>

#include "core/error.h"
#include "model/representations.h"

namespace core {

namespace {

// A view of something already freed would read freed memory: debug builds stop at the view.
[[maybe_unused]] bool alive(const detail::Counted* c) noexcept {
  return c->header.live.refs.load(std::memory_order_relaxed) > 0;
}

detail::Counted* counted(const Value& v) noexcept {
  return const_cast<detail::Counted*>(static_cast<const detail::Counted*>(v.identity()));
}

}  // namespace

ArrayView::ArrayView(const Value& array) {
  if (!array.isArray()) raise(GenCode::Argument, "Array expected", "ArrayView", {array});
  rep_ = static_cast<detail::ArrayRep*>(counted(array));
  assert(alive(rep_));
}

ArrayView::ArrayView(const Array& array) noexcept : rep_(detail::Access::rep(array)) {
  assert(alive(rep_));
}

ArrayItems& ArrayView::items() const noexcept {
  return rep_->items;
}

Array ArrayView::array() const noexcept {
  detail::retain(rep_);
  return detail::Access::adoptArray(rep_);
}

ObjectView::ObjectView(const Value& object) {
  if (!object.isObject()) raise(GenCode::Argument, "Object expected", "ObjectView", {object});
  rep_ = static_cast<detail::ObjectRep*>(counted(object));
  assert(alive(rep_));
}

ObjectView::ObjectView(const Object& object) noexcept : rep_(detail::Access::rep(object)) {
  assert(alive(rep_));
}

const ClassRep& ObjectView::classRep() const noexcept {
  return *rep_->cls;
}

bool ObjectView::isClassObject() const noexcept {
  return rep_->isClass;
}

SyncLock& ObjectView::syncLock() const noexcept {
  return rep_->lock;
}

Object ObjectView::object() const noexcept {
  detail::retain(rep_);
  return detail::Access::adoptObject(rep_);
}

}  // namespace core
