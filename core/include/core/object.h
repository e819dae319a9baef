// Objects: instances and class objects, their superclass parts, and sending messages to values.
#pragma once

#include <string_view>
#include <utility>

#include "core/value.h"

#include "core/api.h"
#include "core/args.h"
#include "core/counted.h"
#include "core/symbol.h"
#include "core/sync_lock.h"

namespace core {

// ---------------------------------------------------------------------------------------------
// A view of an object that dispatches in one of its superclasses (the "superclass part").
class CORE_API SuperPart {
 public:
  // Dispatch of m starting in class cls; send raises an ErrorObject (GenCode::NoMethod) when no
  // class from cls up answers m, and whatever the method raises.
  SuperPart(const Object& obj, const ClassRep* cls);
  template <class... A>
  Value send(Msg m, A&&... args) const;

 private:
  const Object& obj_;
  const ClassRep* cls_;
};

// ObjectRef: an instance or a class object.
class CORE_API Object {
 public:
  // Copies share the object; none of them raises.
  Object(const Object& o) noexcept : rep_(o.rep_) { detail::retain(asCounted()); }
  Object(Object&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  Object& operator=(Object o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~Object() { detail::release(asCounted()); }

  template <class... A>
  // Sends message m with the arguments (pass ref(v) by reference), or with the cells of a call
  // (sendArgs). Raises an ErrorObject: GenCode::NoMethod when the object answers no such
  // message, GenCode::Visibility when the sender may not call it (GenCode::ReadOnly when it
  // assigns a member it may only read); and whatever the method raises.
  Value send(Msg m, A&&... args) const {
    detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
    Args a(pack.cells, static_cast<int>(sizeof...(A)));
    return sendArgs(m, a);
  }
  Value sendArgs(Msg m, Args& args) const;
  // A method receives its receiver as Object&; it must not assign another object to it.
  // Member read and assignment, honouring visibility, ACCESS/ASSIGN properties and the
  // getNoIVar/setNoIVar fallback. set returns the value stored (or what the ASSIGN method gives).
  // They raise an ErrorObject: GenCode::NoVar for a member the object lacks (without a
  // fallback), GenCode::Visibility for one the sender may not reach, GenCode::ReadOnly for an
  // assignment of a read-only member or property; and whatever an ACCESS, ASSIGN or fallback
  // method raises.
  Value get(Msg member) const;
  Value set(Msg member, Value v) const;
  // The slot of an instance variable, for methods of the class working on it in place. Raises
  // an ErrorObject: GenCode::NoVar when the object has no instance variable of that name,
  // GenCode::Visibility (GenCode::ReadOnly for a read-only one) when the running method may not
  // assign it.
  Value& ivar(Symbol member) const;

  // The superclass part named like the superclass ("zvObj"), for sending init/initClass to it;
  // raises an ErrorObject (GenCode::NoVar) when the object's class has no superclass of that
  // name.
  SuperPart super(std::string_view className) const;

  // The object's class, its name, whether it is a class object, whether it derives from the named
  // class, and identity with another object; none of them raises (isDerivedFrom compares
  // lower-cased copies of the names, and running out of memory there ends the process).
  const ClassRep& classRep() const noexcept;
  std::string_view className() const noexcept;
  bool isClassObject() const noexcept;
  bool isDerivedFrom(std::string_view className) const noexcept;
  bool same(const Object& o) const noexcept { return rep_ == o.rep_; }
  // The object's SYNC lock: re-entrant, held by SYNC methods for their whole call.
  SyncLock& syncLock() const noexcept;

 private:
  friend class Value;
  friend struct detail::Access;
  friend class SuperPart;
  explicit Object(detail::ObjectRep* rep) noexcept : rep_(rep) {}
  detail::Counted* asCounted() const noexcept;
  detail::ObjectRep* rep_;
};

inline SuperPart::SuperPart(const Object& obj, const ClassRep* cls) : obj_(obj), cls_(cls) {}

namespace detail {
CORE_API Value dispatchIn(const Object& obj, const ClassRep* start, Msg m, Args& args);
}

template <class... A>
Value SuperPart::send(Msg m, A&&... args) const {
  detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
  Args a(pack.cells, static_cast<int>(sizeof...(A)));
  return detail::dispatchIn(obj_, cls_, m, a);
}

namespace detail {
// Sends to any value: a receiver that is not an object answers no message and raises.
CORE_API Value sendValue(const Value& recv, Msg m, Args& args);
}  // namespace detail

template <class... A>
Value Value::send(Msg m, A&&... args) const {
  detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
  Args a(pack.cells, static_cast<int>(sizeof...(A)));
  return detail::sendValue(*this, m, a);
}

}  // namespace core
