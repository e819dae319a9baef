// Code blocks: callables with positional parameters, from C++ or compiled from text.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <rigprobe/core/value.h>

#include <rigprobe/core/api.h>
#include <rigprobe/core/args.h>
#include <rigprobe/core/counted.h>

namespace core {

// ---------------------------------------------------------------------------------------------
// CodeBlock: a callable with positional parameters returning the value of its last expression.
// C++ blocks are lambdas; capture the enclosing function's locals by reference to share them.
using NativeFn = std::function<Value(Args&)>;

// A code block: evaluating it calls the C++ function with the argument cells.
class CORE_API Block {
 public:
  // Wraps fn (and the source text it was compiled from, if any); raises std::bad_alloc only.
  explicit Block(NativeFn fn, std::string source = {});
  // Copies share the block; none of them raises.
  Block(const Block& o) noexcept : rep_(o.rep_) { detail::retain(asCounted()); }
  Block(Block&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  Block& operator=(Block o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~Block() { detail::release(asCounted()); }

  // Evaluates the block; pass ref(v) for a by-reference argument. Raises whatever the block
  // raises.
  template <class... A>
  Value operator()(A&&... args) const {
    detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
    Args a(pack.cells, static_cast<int>(sizeof...(A)));
    return eval(a);
  }
  // Evaluates the block with the given cells; raises whatever the block raises.
  Value eval(Args& args) const;
  // Source text for blocks compiled from text, empty for C++ blocks; and identity with another
  // block. They raise nothing.
  const std::string& source() const noexcept;
  bool same(const Block& o) const noexcept { return rep_ == o.rep_; }

 private:
  friend class Value;
  friend struct detail::Access;
  explicit Block(detail::BlockRep* rep) noexcept : rep_(rep) {}
  detail::Counted* asCounted() const noexcept { return detail::headerOf(rep_); }
  detail::BlockRep* rep_;
};

}  // namespace core
