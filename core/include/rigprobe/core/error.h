// Failures, the error handler and guarded regions.
//
// A failing value operation builds an ErrorObject (an instance of the class "Error") and
// evaluates the calling thread's handler (ERRORBLOCK). A handler recovers by calling BREAK,
// which unwinds to the innermost guarded region of the thread. When no handler is installed, or
// the handler returns instead of breaking, the failure continues as a C++ exception
// (core::ErrorException) carrying the ErrorObject, so plain C++ callers see an exception.
// A handler may run guarded operations of its own; a failure of the handler itself outside
// them is not handed to it again but continues as that exception.
//
//   core::Value r = core::guarded([&] { return risky(); },
//                                 [&](core::Value& oErr) { return core::Value("failed"); });
#pragma once

#include <exception>
#include <string>
#include <utility>

#include <rigprobe/core/block.h>
#include <rigprobe/core/value.h>

namespace core {

// Generic codes of the ErrorObject's genCode member.
enum class GenCode : int {
  Argument = 1,    // a value of the wrong kind
  Bound = 2,       // an index outside the array
  NoMethod = 3,    // a message the receiver does not answer
  NoVar = 4,       // a member the receiver does not have
  Visibility = 5,  // a member or method not visible to the sender
  ReadOnly = 6,    // assignment of a read-only member
  ZeroDiv = 7,     // division by zero
  Conversion = 8,  // text that cannot be read as the requested kind
  Compiler = 9,    // text that is not a valid code block
  Overflow = 10,   // a size beyond what the core can hold
  Os = 11,         // an operating system call failed
};

// What a failure is about: the members of the ErrorObject that raise() builds.
struct ErrorInfo {
  // The generic code, description, operation, arguments, file name, subsystem and codes.
  GenCode genCode = GenCode::Argument;
  std::string description;
  std::string operation;
  Array args;  // the arguments of the failed operation (may stay empty)
  std::string filename;
  std::string subSystem = "BASE";
  int subCode = 0;
  int osCode = 0;
};

// Builds the ErrorObject and raises it: hands it to the installed handler, and when the handler
// does not break (or none is installed) throws it as an ErrorException. Never returns.
[[noreturn]] CORE_API void raise(ErrorInfo info);
// Shorthand for the common case; raises as the one above.
[[noreturn]] CORE_API void raise(GenCode code, std::string description, std::string operation,
                                 std::initializer_list<Value> args = {});
// Raises an existing ErrorObject as raise() does. Never returns. Any other value is raised
// the same way, as itself: the handler receives it, and the ErrorException carries it.
[[noreturn]] CORE_API void raiseObject(const Value& errorObject);

// The C++ exception a failure becomes when no handler recovers it.
class CORE_API ErrorException : public std::exception {
 public:
  // Carries the ErrorObject; error() is the object and what() one line of what it holds:
  // "description (operation) with arguments N:7, A:{3 elements}; subsystem/genCode", then the
  // file name and the OS error when there are any. The operation is the function or message the
  // caller called when a library function or method applied the failing primitive on its
  // behalf (a wrong kind or a position outside an array named by JSON_UNSERIALIZE, not by the
  // checked access it applied to its argument).
  // A value that is no instance of the error class is carried as it is, what() naming its type.
  // The constructor raises std::bad_alloc only; what() and error() raise nothing.
  explicit ErrorException(Value errorObject);
  const char* what() const noexcept override { return what_.c_str(); }
  const Value& error() const noexcept { return error_; }

 private:
  Value error_;
  std::string what_;
};

// BREAK unwinds as this exception to the innermost guarded region of the thread.
class CORE_API BreakSignal {
 public:
  // Carries the value handed to BREAK; raise nothing.
  explicit BreakSignal(Value v) : value_(std::move(v)) {}
  Value& value() noexcept { return value_; }

 private:
  Value value_;
};

// Installs bNew as the thread's handler (NIL removes it) and returns the replaced one. Any
// other value raises an argument error and leaves the handler in force: taking it for NIL
// would switch error handling off unnoticed.
CORE_API Value ERRORBLOCK(const Value& bNew);
CORE_API Value ERRORBLOCK();  // the current handler, unchanged; raises nothing
// Abandons the innermost guarded region with x as its recover value: throws BreakSignal, which
// outside any guarded region leaves as that C++ exception (it is no std::exception). One that
// nothing catches ends the program through std::terminate; the core's terminate handler
// (installed when the core is loaded, before the one it replaces) first writes what x holds to
// standard error, as the standard error handler's text (failureText).
[[noreturn]] CORE_API void BREAK(Value x = Value());

// The handler that breaks out with the ErrorObject, and the silent one that breaks with NIL.
// Making them raises std::bad_alloc only; evaluated, they raise BreakSignal (BREAK).
CORE_API Block breakingHandler();
CORE_API Block silentBreakingHandler();

// Installs a handler for the life of a scope and restores the replaced one on every exit.
class CORE_API ErrorBlockScope {
 public:
  // Installs handler and keeps the replaced one (saved()). As ERRORBLOCK, a handler that is
  // neither a block nor NIL raises an ErrorObject (GenCode::Argument) and installs nothing;
  // restoring and saved() raise nothing.
  explicit ErrorBlockScope(const Value& handler) : saved_(ERRORBLOCK(handler)) {}
  ~ErrorBlockScope() { ERRORBLOCK(saved_); }
  ErrorBlockScope(const ErrorBlockScope&) = delete;
  ErrorBlockScope& operator=(const ErrorBlockScope&) = delete;
  const Value& saved() const noexcept { return saved_; }

 private:
  Value saved_;
};

namespace detail {
// Marks a guarded region open for its lifetime, so that a handler running on the thread knows
// whether a failure belongs to a region opened inside it.
class CORE_API GuardedRegion {
 public:
  GuardedRegion() noexcept;
  ~GuardedRegion();
  GuardedRegion(const GuardedRegion&) = delete;
  GuardedRegion& operator=(const GuardedRegion&) = delete;
};
}  // namespace detail

// A guarded region: runs body; a BREAK inside it (from any depth of this thread) continues in
// recover with the value handed to BREAK. Both functions return a Value (or void). Raises what
// body raises that is no BREAK (a failure under a handler that does not break, say), and what
// recover raises.
template <class Body, class Recover>
auto guarded(Body&& body, Recover&& recover) -> decltype(body()) {
  try {
    detail::GuardedRegion region;
    return body();
  } catch (BreakSignal& b) {
    return recover(b.value());
  }
}

// The common library pattern: install the breaking handler, run op guarded, restore the
// handler on both paths; a failure continues in recover with the ErrorObject. Raises what
// recover raises, C++ exceptions of body that are no failure (std::bad_alloc, say), and
// std::bad_alloc when the handler cannot be made.
template <class Body, class Recover>
auto guardedCall(Body&& body, Recover&& recover) -> decltype(body()) {
  struct Restore {
    Value saved;
    bool done = false;
    void now() {
      if (!done) ERRORBLOCK(saved);
      done = true;
    }
    ~Restore() { now(); }
  } restore{ERRORBLOCK(Value(breakingHandler()))};
  try {
    detail::GuardedRegion region;
    return body();
  } catch (BreakSignal& b) {
    restore.now();  // the recovery runs under the caller's handler again
    return recover(b.value());
  }
}

}  // namespace core
