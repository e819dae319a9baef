// The messages a class answers, for the checks that hold the classes' documentation to their
// definitions. For the family's own libraries and tests: this header is not installed.
#pragma once

#include <string>
#include <vector>

#include <rigprobe/core/value.h>

namespace core {

// One message: its name as declared, and whether the class object answers it (a class method)
// rather than its instances.
struct AnsweredMessage {
  std::string name;
  bool classMethod = false;
};

// The exported methods and properties that the class itself declares (its own and the ones it
// overrides; not those it only inherits), in declaration order. A value that is no class
// object gives none. Raises std::bad_alloc only.
CORE_API std::vector<AnsweredMessage> ownMessages(const Value& classObject);

}  // namespace core
