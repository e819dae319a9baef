// The environment block handed to a child: entries name=value, each followed by one zero byte,
// closed by four zero bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rigprobe/core/value.h>
#include "logic/env_dictionary.h"

namespace procrun {

// The block of an array (pairs {name, value} or texts name=value, each trimmed of blanks) or of
// a prepared string; nullopt for NIL and every other kind (the child inherits the caller's
// environment). Elements of the wrong kind raise the value core's errors.
std::optional<std::string> environmentBlock(const core::Value& env);
// The block of a dictionary's entries, in the dictionary's order, untrimmed.
std::string environmentBlock(const std::vector<EnvDictionary::Entry>& entries);

// The entries of a block, up to its first empty entry.
std::vector<std::string> blockEntries(std::string_view block);

}  // namespace procrun
