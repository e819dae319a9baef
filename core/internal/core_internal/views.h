// Views: an array or object looked at without a reference of its own, passed by value, for hot
// paths of the family's libraries where something else (the caller's value, an enclosing
// container) keeps it alive for as long as the view is used. A view gives an ordinary, owning
// handle on request, to keep the value beyond that. Debug builds check that the viewed value is
// alive when the view is made.
#pragma once

#include "core/value.h"

namespace core {

namespace detail {
struct ArrayRep;
struct ObjectRep;
}  // namespace detail

// A view of the array a value holds.
class CORE_API ArrayView {
 public:
  // Views the array the value holds; raises an ErrorObject (GenCode::Argument) for any other
  // value.
  explicit ArrayView(const Value& array);
  ArrayView(const Array& array) noexcept;

  // The elements, 0-based; they stay where they are while nothing adds to or removes from the
  // array.
  ArrayItems& items() const noexcept;
  // The array, with a reference of its own.
  Array array() const noexcept;
  // Whether two views see the same array.
  bool operator==(const ArrayView& other) const noexcept { return rep_ == other.rep_; }

 private:
  detail::ArrayRep* rep_;
};

// A view of the object a value holds.
class CORE_API ObjectView {
 public:
  // Views the object the value holds; raises an ErrorObject (GenCode::Argument) for any other
  // value.
  explicit ObjectView(const Value& object);
  ObjectView(const Object& object) noexcept;

  const ClassRep& classRep() const noexcept;
  bool isClassObject() const noexcept;
  SyncLock& syncLock() const noexcept;
  // The object, with a reference of its own: what sends, reads and assignments go through, so
  // that the receiver lives through the call.
  Object object() const noexcept;

  template <class... A>
  Value send(Msg message, A&&... args) const {
    return object().send(message, std::forward<A>(args)...);
  }
  Value get(Msg member) const { return object().get(member); }
  // The member variable; the object keeps it, so the view's user keeps the object alive.
  Value& ivar(Symbol member) const { return object().ivar(member); }

 private:
  friend struct detail::Access;
  detail::ObjectRep* rep_;
};

}  // namespace core
