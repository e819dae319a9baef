/*
 * Gives C++ code direct access to an array's items or an object's representation, first checking
 * the value's type and raising an Argument failure otherwise.
 */
#include "core/borrowed.h"

#include "core/error.h"
#include "model/representations.h"

namespace core {

ArrayItems& borrowItems(const Value& array) {
  if (!array.isArray()) raise(GenCode::Argument, "Array expected", "borrowItems", {array});
  return detail::arrayRep(array)->items;
}

namespace {

detail::ObjectRep* objectRep(const Value& object) {
  if (!object.isObject()) raise(GenCode::Argument, "Object expected", "BorrowedObject", {object});
  return static_cast<detail::ObjectRep*>(
      const_cast<detail::Counted*>(static_cast<const detail::Counted*>(object.identity())));
}

}  // namespace

// Adopts the rep without the retain that objectRef makes first.
BorrowedObject::BorrowedObject(const Value& object)
    : object_(detail::Access::adoptObject(objectRep(object))) {}

}  // namespace core
