// Message and member names: interned symbols, and a name together with its call site's line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <rigprobe/core/api.h>

namespace core {

namespace detail {
struct SymbolRep;
}  // namespace detail

// Symbol: a message, member, class or function name, interned once and compared without regard
// to case. Every name of the process lives in one registry, so a symbol also finds the class and
// the function registered under its name.
//
// A name given as a C string (a literal at a send: obj.send("count")) is looked up through a
// cache keyed by the string's address, so a call site that repeats its literal pays for the
// interning once; the cache checks the text, so any C string is safe to pass. A name held in a
// static Symbol skips even that.
class CORE_API Symbol {
 public:
  // Interns the name; raises std::bad_alloc only. id() and name() read the interned entry, ==
  // compares identity.
  Symbol(std::string_view name);  // NOLINT: names convert implicitly
  Symbol(const char* name) : Symbol(ofCString(name)) {}  // NOLINT
  Symbol(const std::string& name) : Symbol(std::string_view(name)) {}

  // The interned number and spelling; == compares identity. None of them raises.
  std::uint32_t id() const noexcept { return id_; }
  std::string_view name() const noexcept;  // spelling of the first interning
  bool operator==(const Symbol& o) const noexcept { return id_ == o.id_; }

 private:
  friend struct detail::Access;
  explicit Symbol(const detail::SymbolRep* rep) noexcept;
  Symbol(const detail::SymbolRep* rep, std::uint32_t id) noexcept : rep_(rep), id_(id) {}
  // The symbol of a C string, by the cache of names given as C strings. It comes back by value,
  // in two registers, so that a send by a literal name keeps it out of memory.
  static Symbol ofCString(const char* name);
  const detail::SymbolRep* rep_;
  std::uint32_t id_;
};

// A message name together with the line of the call site, so the caller's activation records
// the line it is executing when it sends. (__builtin_LINE as a default argument is the caller's
// line in GCC and Clang alike, also where the standard library lacks source_location.)
struct Msg {
  // The message name (sym) and the line of the call site (line); building one interns the name,
  // which raises std::bad_alloc only. The line lies in the symbol's tail padding, so that a
  // message is two words and goes to a send in registers.
  [[no_unique_address]] Symbol sym;
  std::uint32_t line;
  Msg(const char* name, std::uint32_t callLine = __builtin_LINE()) : sym(name), line(callLine) {}
  Msg(std::string_view name, std::uint32_t callLine = __builtin_LINE())
      : sym(name), line(callLine) {}
  Msg(const std::string& name, std::uint32_t callLine = __builtin_LINE())
      : sym(name), line(callLine) {}
  Msg(Symbol s, std::uint32_t callLine = __builtin_LINE()) : sym(s), line(callLine) {}
};
static_assert(sizeof(Msg) == 2 * sizeof(void*), "a message fits two registers");

}  // namespace core
