// The per-thread activation stack, linked through the activations on the C++ stack.
#include <rigprobe/core/activation.h>

#include "model/representations.h"

namespace core {

namespace detail {
// A per-thread chain of activations, newest at activationTop and each linked to the one before it
// through outer. PROCNAME, PROCLINE and activationDepth read it by walking that chain from the
// top.
__attribute__((tls_model("initial-exec"))) constinit thread_local Activation* activationTop = nullptr;
}  // namespace detail

using detail::activationTop;

namespace {

// n = 0 is the top. An n past the chain's end, or a negative n, yields null, so PROCNAME gives an
// empty string and PROCLINE gives 0.
const Activation* nth(int n) noexcept {
  const Activation* a = activationTop;
  for (int i = 0; a && i < n; ++i) a = a->outer;
  return n < 0 ? nullptr : a;
}

}  // namespace

Activation::Activation(std::string_view name, const ClassRep* cls, std::uint32_t line) noexcept
    : Activation(name, cls, line, &activationTop) {}

void setLine(std::uint32_t line) noexcept {
  detail::setLineHere(line);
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
  for (const Activation* a = activationTop; a; a = a->outer) ++depth;
  return depth;
}

const ClassRep* currentClass() noexcept {
  return detail::runningClass();
}

}  // namespace core
