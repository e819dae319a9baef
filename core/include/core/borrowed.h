// Access to the array or object a value holds without a reference of its own, for hot paths
// that keep the value alive, and in place, while they use what they reached. Copying a borrowed
// handle gives an ordinary one with its own reference, to keep the object beyond that.
#pragma once

#include <vector>

#include "core/value.h"

namespace core {

// The elements of the array the value holds. Raises for a value that is no array.
CORE_API ArrayItems& borrowItems(const Value& array);

// A handle on the object the value holds. Raises for a value that is no object.
class CORE_API BorrowedObject {
 public:
  // Borrows the object the value holds; raises an ErrorObject (GenCode::Argument) for any
  // other value.
  explicit BorrowedObject(const Value& object);
  ~BorrowedObject() {}  // the reference was never taken, so it is not given back
  BorrowedObject(const BorrowedObject&) = delete;
  BorrowedObject& operator=(const BorrowedObject&) = delete;

  // The object; raises nothing.
  const Object& get() const noexcept { return object_; }

 private:
  union {
    Object object_;
  };
};

}  // namespace core
