// The argument cells of a call (Args) and the stack storage that C++ calls build them in.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include <rigprobe/core/api.h>
#include <rigprobe/core/value.h>

namespace core {

namespace detail {
// The cells of positions beyond PCOUNT, made on the first assignment to one: kept out of line so
// that a call without them needs no container header.
struct SpareCells;
struct CORE_API SpareCellsDeleter {
  void operator()(SpareCells* cells) const noexcept;
};
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Args: the argument cells of a call. Cell n (1-based) is either the callee's own copy or, for an
// argument passed by reference, the caller's variable itself. count() is PCOUNT; reading a
// position that was not supplied gives NIL, and it may be assigned like any parameter.
class CORE_API Args {
 public:
  // Wraps count cells of a call; raises nothing.
  Args(Value* const* cells, int count) noexcept : cells_(cells), count_(count) {}
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  // PCOUNT, and whether position n was supplied; raise nothing.
  int count() const noexcept { return count_; }
  bool has(int n) const noexcept { return n >= 1 && n <= count_; }
  // Cell n to read or assign (a position beyond PCOUNT gets a spare NIL cell), and a read of
  // cell n that makes no cell: what an assignment left in a spare one, else a shared NIL.
  // operator[] raises an ErrorObject (GenCode::Bound) for a position below 1, and
  // std::bad_alloc; get and cells() (the array of cells) raise nothing and allocate nothing.
  Value& operator[](int n);
  const Value& get(int n) const noexcept { return has(n) ? *cells_[n - 1] : spare(n); }
  Value* const* cells() const noexcept { return cells_; }

 private:
  const Value& spare(int n) const noexcept;
  Value* const* cells_;
  int count_;
  std::unique_ptr<detail::SpareCells, detail::SpareCellsDeleter> spare_;
};

namespace detail {
inline Value* cellFor(Value&, Ref r) noexcept {
  return r.cell;
}
// A value made without raising is made in the cell itself: built elsewhere and copied over,
// its 16 bytes would be read back right after the narrower stores that wrote them, which the
// processor cannot forward (a stall of a dozen cycles on every send of a number).
template <class T>
inline Value* cellFor(Value& store, T&& v) {
  if constexpr (std::is_nothrow_constructible_v<Value, T&&>) {
    std::destroy_at(&store);  // still NIL: nothing to release
    std::construct_at(&store, std::forward<T>(v));
  } else {
    store = Value(std::forward<T>(v));
  }
  return &store;
}
// Stack storage for the arguments of one call: no allocation on the call path.
template <std::size_t N>
struct ArgPack {
  Value store[N == 0 ? 1 : N];
  Value* cells[N == 0 ? 1 : N];
  template <class... A>
  explicit ArgPack(A&&... a) {
    std::size_t i = 0;
    ((cells[i] = cellFor(store[i], std::forward<A>(a)), ++i), ...);
  }
};
}  // namespace detail

// Calls fn(Args&) with C++ arguments as the cells of one call, as a send or a block evaluation
// passes them: ref(v) is a by-reference argument, anything else becomes the callee's own cell.
// The cells live on the stack for the call; raises what fn raises. The C++ front door of a
// function that takes a variable argument list:
//   Value JOIN(Args& args);
//   template <class... A> Value JOIN(const Value& cSep, A&&... values) {
//     return callWithArgs([](Args& a) { return JOIN(a); }, cSep, std::forward<A>(values)...);
//   }
template <class F, class... A>
auto callWithArgs(F&& fn, A&&... args) {
  detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
  Args a(pack.cells, static_cast<int>(sizeof...(A)));
  return std::forward<F>(fn)(a);
}

}  // namespace core

// The sends build their cells with ArgPack: the object model follows the argument cells.
#include <rigprobe/core/object.h>
