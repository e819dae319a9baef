// The per-thread activation stack, linked through the activations on the C++ stack.
#include "core/activation.h"

namespace core {

namespace {

// Initial-exec: one load from the thread pointer instead of a call per access.
__attribute__((tls_model("initial-exec"))) thread_local Activation* innermost = nullptr;

const Activation* nth(int n) noexcept {
  const Activation* a = innermost;
  for (int i = 0; a && i < n; ++i) a = a->outer;
  return n < 0 ? nullptr : a;
}

}  // namespace

Activation::Activation(std::string_view name, const ClassRep* cls, std::uint32_t line) noexcept
    : frame{name, line, cls}, outer(innermost) {
  innermost = this;
}

Activation::~Activation() {
  innermost = outer;
}

void setLine(std::uint32_t line) noexcept {
  if (innermost) innermost->frame.line = line;
}

std::string PROCNAME(int n) {
  const Activation* a = nth(n);
  return a ? std::string(a->frame.name) : std::string();
}

std::uint32_t PROCLINE(int n) {
  const Activation* a = nth(n);
  return a ? a->frame.line : 0;
}

int activationDepth() noexcept {
  int depth = 0;
  for (const Activation* a = innermost; a; a = a->outer) ++depth;
  return depth;
}

const ClassRep* currentClass() noexcept {
  return innermost ? innermost->frame.cls : nullptr;
}

}  // namespace core
