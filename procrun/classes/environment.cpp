// The child's environment: ResetEnv, SetEnv, GetEnv and the block a start passes.
#include <memory>

#include "classes/methods.h"
#include "classes/object_state.h"
#include <rigprobe/core/functions.h>
#include "logic/env_dictionary.h"
#include "logic/environment_block.h"

namespace procrun::methods {

namespace {

std::shared_ptr<EnvDictionary> newDictionary(core::ObjectView self) {
  const std::int64_t handle = envdict::create();
  stateOf(self).dictionary = handle;
  self.set("_env_", handle);
  return envdict::find(handle);
}

// The dictionary in `_env_`; a new empty one replaces any other form.
std::shared_ptr<EnvDictionary> dictionaryOf(core::ObjectView self) {
  const core::Value env = self.get("_env_");
  if (env.isNumeric()) {
    if (auto dict = envdict::find(env.toInt())) return dict;
  }
  return newDictionary(self);
}

}  // namespace

core::Value resetEnv(core::ObjectView self, core::Args& a) {
  const core::Value env = self.get("_env_");
  if (env.isNumeric()) envdict::destroy(env.toInt());
  std::shared_ptr<EnvDictionary> dict = newDictionary(self);
  if (!core::EMPTY(a.get(1))) dict->addCurrentEnvironment();
  return core::Value(self);
}

core::Value setEnv(core::ObjectView self, core::Args& a) {
  std::shared_ptr<EnvDictionary> dict = dictionaryOf(self);
  const std::string name = a.get(1).string();
  if (a.get(2).isString()) {
    dict->set(name, a.get(2).str());
  } else {
    dict->remove(name);
  }
  return core::Value(self);
}

core::Value getEnv(core::ObjectView self, core::Args& a) {
  const std::optional<std::string> value = dictionaryOf(self)->get(a.get(1).string());
  return value ? core::Value(*value) : core::Value();
}

core::Value takeEnvironmentBlock(core::ObjectView self) {
  const core::Value env = self.get("_env_");
  if (env.isNumeric()) {
    std::shared_ptr<EnvDictionary> dict = envdict::find(env.toInt());
    envdict::destroy(env.toInt());
    self.set("_env_", core::Value());
    // A number that names no dictionary passes no block, like any other unusable form.
    return dict ? core::Value(environmentBlock(dict->entries())) : core::Value(0);
  }
  const std::optional<std::string> block = environmentBlock(env);
  return block ? core::Value(*block) : core::Value(0);
}

}  // namespace procrun::methods
