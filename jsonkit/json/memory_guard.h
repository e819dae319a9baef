// Failed allocations as failures of the value core: jsonkit's functions let no C++ exception
// escape but the value core's own (the ErrorObject handed to the installed handler, or
// core::ErrorException when no handler recovers it).
#pragma once

#include <new>
#include <stdexcept>

#include <rigprobe/core/klass.h>

namespace jsonkit {

// Raises the ErrorObject of an allocation that failed in operation (genCode Overflow).
[[noreturn]] void raiseOutOfMemory(const char* operation);

// Runs f; std::bad_alloc and std::length_error (a size beyond what a string or vector can hold)
// inside it become raiseOutOfMemory (operation).
template <class F>
auto memoryGuarded(const char* operation, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    raiseOutOfMemory(operation);
  } catch (const std::length_error&) {
    raiseOutOfMemory(operation);
  }
}

// A method that runs fn under memoryGuarded (name): its failed allocations are failures of the
// value core.
core::MethodFn guardedMethod(const char* name, core::Value (*fn)(core::ObjectView, core::Args&));

}  // namespace jsonkit
