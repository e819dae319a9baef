// Kind tests, emptiness, length, and the table of functions callable by name.
#include "core/functions.h"

#include <shared_mutex>
#include <unordered_map>

#include "core/error.h"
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

struct FunctionTable {
  std::shared_mutex mutex;
  std::unordered_map<std::string, std::unique_ptr<NativeFn>> byName;  // lower-cased
  // Functions replaced by a later registration stay alive: callers may still hold them.
  std::vector<std::unique_ptr<NativeFn>> replaced;
};

FunctionTable& functions() {
  static auto* t = new FunctionTable;
  return *t;
}

}  // namespace

void registerFunction(std::string_view name, NativeFn fn) {
  FunctionTable& t = functions();
  std::unique_lock lock(t.mutex);
  auto& slot = t.byName[lowerAscii(name)];
  if (slot) t.replaced.push_back(std::move(slot));
  slot = std::make_unique<NativeFn>(std::move(fn));
}

const NativeFn* findFunction(std::string_view name) {
  FunctionTable& t = functions();
  std::shared_lock lock(t.mutex);
  auto it = t.byName.find(lowerAscii(name));
  return it == t.byName.end() ? nullptr : it->second.get();
}

}  // namespace core
