/*
 * Keeps environment variables as an ordered list of name/value pairs, and keeps a process-wide
 * table that hands out numeric handles to shared dictionaries. set, remove and get each find a
 * name by a linear, case-sensitive scan. addCurrentEnvironment feeds the calling process's environ
 * through set, so a later duplicate name overwrites the earlier value in its first place. The
 * handle table is guarded by one mutex. find returns a shared_ptr, so a caller holding a
 * dictionary keeps it alive even after destroy erases its handle.
 */
#include "logic/env_dictionary.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

extern char** environ;

namespace procrun {

std::vector<EnvDictionary::Entry>::iterator EnvDictionary::find(std::string_view name) {
  return std::find_if(entries_.begin(), entries_.end(),
                      [&](const Entry& e) { return e.first == name; });
}

void EnvDictionary::set(std::string_view name, std::string_view value) {
  auto it = find(name);
  if (it == entries_.end()) {
    entries_.emplace_back(std::string(name), std::string(value));
  } else {
    it->second = std::string(value);
  }
}

void EnvDictionary::remove(std::string_view name) {
  auto it = find(name);
  if (it != entries_.end()) entries_.erase(it);
}

std::optional<std::string> EnvDictionary::get(std::string_view name) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.first == name; });
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void EnvDictionary::addCurrentEnvironment() {
  for (char** var = environ; var && *var; ++var) {
    std::string_view entry(*var);
    // An entry without '=' is skipped. One such as A=B=C splits at the first '=', giving name A
    // and value B=C.
    const auto eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    set(entry.substr(0, eq), entry.substr(eq + 1));
  }
}

namespace envdict {

namespace {

struct Table {
  std::mutex mutex;
  std::int64_t next = 1;
  std::unordered_map<std::int64_t, std::shared_ptr<EnvDictionary>> byHandle;
};

Table& table() {
  static auto* t = new Table;  // outlives every object that may still hold a handle
  return *t;
}

}  // namespace

std::int64_t create() {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  const std::int64_t handle = t.next++;
  t.byHandle.emplace(handle, std::make_shared<EnvDictionary>());
  return handle;
}

void destroy(std::int64_t handle) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  t.byHandle.erase(handle);
}

std::shared_ptr<EnvDictionary> find(std::int64_t handle) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.byHandle.find(handle);
  return it == t.byHandle.end() ? nullptr : it->second;
}

}  // namespace envdict

}  // namespace procrun
