// Interned names, matched without regard to case.
#include <memory>
#include <shared_mutex>
#include <unordered_map>

#include "model/representations.h"

namespace core {

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

namespace {

struct SymbolTable {
  std::shared_mutex mutex;
  std::unordered_map<std::string, detail::SymbolRep*> byLower;
  std::uint32_t nextId = 1;
};

SymbolTable& table() {
  static auto* t = new SymbolTable;  // never destroyed: symbols live for the process
  return *t;
}

const detail::SymbolRep* intern(std::string_view name) {
  std::string key = lowerAscii(name);
  SymbolTable& t = table();
  {
    std::shared_lock lock(t.mutex);
    auto it = t.byLower.find(key);
    if (it != t.byLower.end()) return it->second;
  }
  std::unique_lock lock(t.mutex);
  auto it = t.byLower.find(key);
  if (it != t.byLower.end()) return it->second;
  // Made before it is entered, so a failed allocation leaves no empty entry behind.
  auto rep = std::make_unique<detail::SymbolRep>(detail::SymbolRep{t.nextId, std::string(name)});
  t.byLower.emplace(std::move(key), rep.get());
  ++t.nextId;
  return rep.release();
}

}  // namespace

Symbol::Symbol(std::string_view name) : rep_(intern(name)) {}
std::uint32_t Symbol::id() const noexcept {
  return rep_->id;
}
std::string_view Symbol::name() const noexcept {
  return rep_->name;
}

}  // namespace core
