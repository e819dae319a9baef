// The per-thread activation stack.
#include "core/activation.h"

#include <vector>

namespace core {

namespace {

// Each thread gets its own stack on first use there; the reserve of 64 avoids reallocating until
// activations nest deeper than that.
std::vector<Frame>& frames() {
  thread_local std::vector<Frame> stack = [] {
    std::vector<Frame> s;
    s.reserve(64);
    return s;
  }();
  return stack;
}

}  // namespace

Activation::Activation(std::string_view name, const ClassRep* cls, std::source_location loc) {
  frames().push_back(Frame{name, loc.line(), cls});
}

// Pops the innermost frame, so activations must end in the reverse order they began, as nested
// scopes do.
Activation::~Activation() { frames().pop_back(); }

void setLine(std::uint32_t line) noexcept {
  auto& f = frames();
  if (!f.empty()) f.back().line = line;
}

// n counts outward from the innermost frame: with three frames, n=0 is the innermost and n=2 the
// outermost, while n=3 or a negative n gives an empty name.
std::string PROCNAME(int n) {
  auto& f = frames();
  if (n < 0 || static_cast<std::size_t>(n) >= f.size()) return {};
  return std::string(f[f.size() - 1 - static_cast<std::size_t>(n)].name);
}

std::uint32_t PROCLINE(int n) {
  auto& f = frames();
  if (n < 0 || static_cast<std::size_t>(n) >= f.size()) return 0;
  return f[f.size() - 1 - static_cast<std::size_t>(n)].line;
}

int activationDepth() noexcept { return static_cast<int>(frames().size()); }

const ClassRep* currentClass() noexcept {
  auto& f = frames();
  return f.empty() ? nullptr : f.back().cls;
}

}  // namespace core
