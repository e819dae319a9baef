// Objects: instances and class objects, their superclass parts, and sending messages to values.
//
// Two handles name an object. ObjectView looks at it without a reference of its own and is passed
// by value, like a string_view: a method receives its receiver this way, and so does any code that
// only uses an object that something else keeps alive. Object owns a reference; it is an
// ObjectView with copy, retain and release added, so everything a view does an Object does, and an
// Object passes wherever a view is taken. view.object() gives an Object for code that keeps the
// object beyond the view's use (a member, a container, a return value), as does Value(view).
//
// Threads. Several threads may send to one object at once; a view is used only while its own
// thread keeps a reference to the object (its own Value or Object), as a send does. The members
// of an object have no lock: several threads may read a member at once while none assigns it,
// and an assignment (set, through ivar, or inside a method) must not overlap any other use of
// that member from another thread. A SYNC method holds the object's re-entrant SYNC lock for
// its whole call, so methods that all run SYNC never overlap on one object; a method that is
// not SYNC, and get and set from outside, take no lock. An object whose state several threads
// change therefore runs every method that touches that state SYNC, or its users take
// syncLock() around each use. Taking a second object's SYNC lock while holding one (a SYNC
// method that sends a SYNC method to another object) deadlocks against a thread that takes the
// two the other way round: take such locks in one order, or one at a time.
#pragma once

#include <string_view>
#include <utility>

#include <rigprobe/core/value.h>

#include <rigprobe/core/api.h>
#include <rigprobe/core/args.h>
#include <rigprobe/core/counted.h>
#include <rigprobe/core/symbol.h>
#include <rigprobe/core/sync_lock.h>

namespace core {

class SuperPart;

// ---------------------------------------------------------------------------------------------
// ObjectView: an instance or a class object, looked at without a reference of its own. Whoever
// makes the view keeps the object alive while the view is used: the send a method runs in holds
// its receiver for the call, so a method may use its receiver view throughout, even when the
// method drops the last other reference to the object. Copies are free and raise nothing. Debug
// builds check that the object is alive when a view is made from a value.
class CORE_API ObjectView {
 public:
  // Views the object the value holds; raises an ErrorObject (GenCode::Argument) for any other
  // value.
  explicit ObjectView(const Value& object);

  // The object, with a reference of its own (one retain): for code that keeps it.
  Object object() const noexcept;

  // Sends message m with the arguments (pass ref(v) by reference), or with the cells of a call
  // (sendArgs). Raises an ErrorObject: GenCode::NoMethod when the object answers no such
  // message, GenCode::Visibility when the sender may not call it (GenCode::ReadOnly when it
  // assigns a member it may only read); and whatever the method raises. The send holds the
  // object for the call.
  template <class... A>
  Value send(Msg m, A&&... args) const {
    detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
    Args a(pack.cells, static_cast<int>(sizeof...(A)));
    return sendArgs(m, a);
  }
  // send with the argument cells of a call already made; raises as send does.
  Value sendArgs(Msg m, Args& args) const;
  // Member read and assignment, honouring visibility, ACCESS/ASSIGN properties and the
  // getNoIVar/setNoIVar fallback. set returns the value stored (or what the ASSIGN method gives).
  // They raise an ErrorObject: GenCode::NoVar for a member the object lacks (without a
  // fallback), GenCode::Visibility for one the sender may not reach, GenCode::ReadOnly for an
  // assignment of a read-only member or property; and whatever an ACCESS, ASSIGN or fallback
  // method raises. Both hold the object while a method they run is running.
  Value get(Msg member) const;
  Value set(Msg member, Value v) const;
  // The slot of an instance variable, for methods of the class working on it in place; the
  // object keeps the slot, so the slot is used only while the object is alive. Raises an
  // ErrorObject: GenCode::NoVar when the object has no instance variable of that name,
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
  bool same(ObjectView o) const noexcept { return rep_ == o.rep_; }
  // The object's identity, as Value::identity gives it for a value holding the object.
  const void* identity() const noexcept { return asCounted(); }
  // The object's SYNC lock: re-entrant, held by SYNC methods for their whole call; code outside
  // the methods takes it to use the object's state as those methods do.
  SyncLock& syncLock() const noexcept;

 protected:
  // For Object, which adds a reference of its own to the same representation: a view of rep, its
  // reference-counted header, and the representation itself.
  explicit ObjectView(detail::ObjectRep* rep) noexcept : rep_(rep) {}
  detail::Counted* asCounted() const noexcept { return detail::headerOf(rep_); }
  detail::ObjectRep* rep_;

 private:
  friend class Value;
  friend struct detail::Access;
};

// ---------------------------------------------------------------------------------------------
// Object (ObjectRef): an ObjectView that owns a reference to the object, so the object lives at
// least as long as the handle.
class CORE_API Object : public ObjectView {
 public:
  // Copies share the object; none of them raises.
  Object(const Object& o) noexcept : ObjectView(o.rep_) { detail::retain(asCounted()); }
  Object(Object&& o) noexcept : ObjectView(o.rep_) { o.rep_ = nullptr; }
  Object& operator=(Object o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~Object() { detail::release(asCounted()); }

 private:
  friend class Value;
  friend class ObjectView;
  friend struct detail::Access;
  // Takes over a reference the caller holds.
  explicit Object(detail::ObjectRep* rep) noexcept : ObjectView(rep) {}
};

// ---------------------------------------------------------------------------------------------
// A view of an object that dispatches in one of its superclasses (the "superclass part").
class CORE_API SuperPart {
 public:
  // Dispatch of m starting in class cls; send raises an ErrorObject (GenCode::NoMethod) when no
  // class from cls up answers m, and whatever the method raises.
  SuperPart(ObjectView obj, const ClassRep* cls) noexcept : obj_(obj), cls_(cls) {}
  template <class... A>
  Value send(Msg m, A&&... args) const;

 private:
  ObjectView obj_;
  const ClassRep* cls_;
};

namespace detail {
CORE_API Value dispatchIn(ObjectView obj, const ClassRep* start, Msg m, Args& args);
// Sends to any value: a receiver that is not an object answers no message and raises.
CORE_API Value sendValue(const Value& recv, Msg m, Args& args);
}  // namespace detail

inline Value::Value(ObjectView o) noexcept : kind_(Kind::Object) {
  u_.rep = o.asCounted();
  detail::retain(u_.rep);
}

template <class... A>
Value SuperPart::send(Msg m, A&&... args) const {
  detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
  Args a(pack.cells, static_cast<int>(sizeof...(A)));
  return detail::dispatchIn(obj_, cls_, m, a);
}

template <class... A>
Value Value::send(Msg m, A&&... args) const {
  detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
  Args a(pack.cells, static_cast<int>(sizeof...(A)));
  return detail::sendValue(*this, m, a);
}

}  // namespace core
