// The per-thread activation stack: which functions, methods and blocks are running and the line
// each is executing. Calls made through the core push and pop it; a C++ function that wants to
// appear in call stacks opens an Activation at its start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <rigprobe/core/api.h>

namespace core {

struct ClassRep;
namespace detail {
struct Access;
}  // namespace detail

// What the call stack shows of an activation: its name, line and class.
struct Frame {
  std::string_view name;          // must outlive the frame: a literal or an interned name
  std::uint32_t line = 0;         // the line the activation is executing
  const ClassRep* cls = nullptr;  // class whose method runs (visibility of members)
};

// Activations live on the C++ stack and are linked from the thread's innermost one, so entering
// and leaving one costs two pointer moves and no allocation.
class CORE_API Activation {
 public:
  // `name` must outlive the activation (a string literal or an interned name); raises nothing.
  explicit Activation(std::string_view name, const ClassRep* cls = nullptr,
                      std::uint32_t line = __builtin_LINE()) noexcept;
  ~Activation() { *top_ = outer; }
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

  // This activation's frame.
  Frame frame;
  Activation* const outer;  // the activation that was innermost before this one

 private:
  friend struct detail::Access;
  // For the core's sends, which reach their thread's stack without a call.
  Activation(std::string_view name, const ClassRep* cls, std::uint32_t line,
             Activation** top) noexcept
      : frame{name, line, cls}, outer(*top), top_(top) {
    *top = this;
  }
  Activation** const top_;  // the thread's innermost activation
};

// Records the line the running activation is executing (done by every send and call); raises
// nothing.
CORE_API void setLine(std::uint32_t line) noexcept;
inline void here(std::uint32_t line = __builtin_LINE()) noexcept {
  setLine(line);
}

// Name and line of the n-th activation above the current one (0: the current one);
// "" and 0 beyond the outermost. PROCNAME raises std::bad_alloc only, PROCLINE nothing.
CORE_API std::string PROCNAME(int n = 0);
CORE_API std::uint32_t PROCLINE(int n = 0);
// Number of activations on this thread's stack; raises nothing.
CORE_API int activationDepth() noexcept;
// The class of the method the current activation runs, null outside methods; raises nothing.
CORE_API const ClassRep* currentClass() noexcept;

}  // namespace core
