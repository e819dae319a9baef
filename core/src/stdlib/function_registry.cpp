// Kind tests, emptiness, length, and the table of functions callable by name.
#include <rigprobe/core/functions.h>

#include <mutex>
#include <vector>

#include <rigprobe/core/error.h>
#include "model/representations.h"

namespace core {

Value VALTYPE(const Value& x) {
  return Value(std::string(1, x.typeLetter()));
}

bool EMPTY(const Value& x) {
  switch (x.kind()) {
    case Kind::Nil:
      return true;
    case Kind::String:
      return x.str().find_first_not_of(" \t\r\n") == std::string_view::npos;
    case Kind::Integer:
      return x.intUnchecked() == 0;
    case Kind::Float:
      return x.floatUnchecked() == 0.0;
    case Kind::Date:
      return x.dateValue() == 0;
    case Kind::Logical:
      return !x.logical();
    case Kind::Array:
      return detail::arrayRep(x)->items.empty();
    case Kind::Block:
    case Kind::Object:
      return false;
  }
  return false;
}

Value LEN(const Value& x) {
  if (x.isString()) return Value(static_cast<std::int64_t>(x.str().size()));
  if (x.isArray()) return Value(static_cast<std::int64_t>(detail::arrayRep(x)->items.size()));
  raise(GenCode::Argument, "Parameter has a wrong data type", "LEN", {x});
}

namespace {

// Registered functions hang off their names' registry entries. A function replaced by a later
// registration stays alive: callers may still hold it.
struct FunctionStore {
  std::mutex mutex;
  std::vector<std::unique_ptr<NativeFn>> all;
};

FunctionStore& store() {
  static auto* s = new FunctionStore;
  return *s;
}

}  // namespace

void registerFunction(std::string_view name, NativeFn fn) {
  Symbol sym(name);
  FunctionStore& s = store();
  std::lock_guard lock(s.mutex);
  s.all.reserve(s.all.size() + 1);  // so that the push below cannot fail after the make
  auto kept = std::make_unique<NativeFn>(std::move(fn));
  const NativeFn* f = kept.get();
  s.all.push_back(std::move(kept));
  detail::Access::rep(sym)->function.store(f, std::memory_order_release);
}

const NativeFn* findFunction(std::string_view name) {
  const detail::SymbolRep* rep = interned(name);
  return rep ? rep->function.load(std::memory_order_acquire) : nullptr;
}

}  // namespace core
