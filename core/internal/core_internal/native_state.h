// Native state: C++ data that an instance of a class implemented in C++ keeps beside its
// members. It has no member name, so neither message sends, subclasses nor code blocks can
// reach or overwrite it; only the C++ code of the declaring class does, by its type. For the
// family's own classes only: this header is not installed.
//
//   struct Counter : core::NativeState { std::int64_t n = 0; };
//   core::defineClass("Counting", [](core::ClassBuilder& c) {
//     core::declareNativeState<Counter>(c);  // each new instance gets its own Counter
//     c.method("bump", [](core::ObjectView self, core::Args&) {
//       return core::Value(++core::nativeState<Counter>(self).n);
//     });
//   });
//
// An object has at most one: instances of subclasses get the state their superclass declared,
// and a class whose superclass already declares one cannot declare another. The state lives
// and dies with the instance; like members, it is not locked unless the methods are SYNC.
#pragma once

#include <concepts>
#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>

#include <rigprobe/core/klass.h>
#include <rigprobe/core/value.h>
#include "core_internal/heads.h"

namespace core {

// The base of a native state: no virtual table (a reader's many small objects each keep one),
// so its class's NativeStateType destroys it as its own type.
class NativeState {
 public:
  NativeState(const NativeState&) = delete;
  NativeState& operator=(const NativeState&) = delete;

 protected:
  NativeState() = default;
  ~NativeState() = default;
};

// How the instances of a class make and destroy their native state: in place, in the instance's
// own allocation after its members.
struct NativeStateType {
  std::size_t size;
  std::size_t align;
  NativeState* (*construct)(void* where);
  void (*destroy)(NativeState* state) noexcept;
};

// The one NativeStateType of T, which also tells an instance's state to be a T.
template <class T>
requires std::derived_from<T, NativeState> && std::is_default_constructible_v<T>
const NativeStateType& nativeStateType() noexcept {
  // Found at the state's own address: a T whose NativeState lay elsewhere would need a virtual
  // table, which a native state does without.
  static_assert(!std::is_polymorphic_v<T>, "a native state has no virtual functions");
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  static constexpr NativeStateType type{
      sizeof(T), alignof(T), [](void* where) -> NativeState* { return new (where) T(); },
      [](NativeState* state) noexcept { static_cast<T*>(state)->~T(); }};
  return type;
}

namespace detail {
CORE_API void declareNativeState(ClassBuilder& c, const NativeStateType* type);
inline NativeState* nativeStateOf(ObjectView o) noexcept {
  return headOf(o)->native();
}
// The type of native state the instances of the object's class keep, null for none.
inline const NativeStateType* nativeTypeOf(ObjectView o) noexcept {
  return headOf(o)->nativeType();
}
[[noreturn]] CORE_API void noNativeState(ObjectView o, const char* type);
}  // namespace detail

// Gives every instance of the class being defined (and of its subclasses) a fresh T.
template <class T>
requires std::derived_from<T, NativeState> && std::is_default_constructible_v<T>
void declareNativeState(ClassBuilder& c) {
  detail::declareNativeState(c, &nativeStateType<T>());
}

// Serves reads and assignments of the member names the class does not declare, like methods
// getNoIVar (cName) and setNoIVar (cName, xValue) would, but without making those two names
// members: every name stays open to the instances. Subclasses inherit it unless they declare
// getNoIVar / setNoIVar themselves.
CORE_API void serveUndeclaredMembers(ClassBuilder& c, MethodFn get, MethodFn set);

// The instance's T; raises when it keeps none of that type (a class object, another class).
template <class T>
requires std::derived_from<T, NativeState> T& nativeState(ObjectView o) {
  NativeState* s = detail::nativeStateOf(o);
  if (!s || detail::nativeTypeOf(o) != &nativeStateType<T>()) {
    detail::noNativeState(o, typeid(T).name());
  }
  return static_cast<T&>(*s);
}

}  // namespace core
