// Environment dictionaries: string-keyed tables of variables named by a numeric handle, the form
// in which a runner collects the environment of its child before the start.
//
// Names compare with their case, as the environment of a Linux process does (PATH and Path are
// two variables). Entries keep the order in which they were first stored; a replaced value keeps
// its place. That order is the order of the entries in the environment block.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace procrun {

class EnvDictionary {
 public:
  using Entry = std::pair<std::string, std::string>;

  void set(std::string_view name, std::string_view value);
  void remove(std::string_view name);
  std::optional<std::string> get(std::string_view name) const;
  // Adds every variable of the calling process's environment.
  void addCurrentEnvironment();
  const std::vector<Entry>& entries() const noexcept { return entries_; }

 private:
  std::vector<Entry>::iterator find(std::string_view name);
  std::vector<Entry> entries_;
};

// The process-wide table of dictionaries. Handles start at 1 and are never reused.
namespace envdict {

std::int64_t create();
// Forgets the dictionary; an unknown handle is ignored.
void destroy(std::int64_t handle);
// The dictionary of a handle, null for a handle that names none.
std::shared_ptr<EnvDictionary> find(std::int64_t handle);

}  // namespace envdict

}  // namespace procrun
