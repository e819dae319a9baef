// Classes supplied with the core: the error class and the open record class DataObject.
#include <rigprobe/core/klass.h>

#include <string>
#include <unordered_map>

#include <rigprobe/core/text.h>
#include "core_internal/native_state.h"
#include "model/representations.h"

namespace core {

Value ERRORCLASS() {
  return defineClass("Error", [](ClassBuilder& c) {
    for (const char* name :
         {"description", "operation", "args", "filename", "cargo", "genCode", "subCode",
          "subSystem", "osCode", "severity", "canRetry", "canDefault", "canSubstitute", "tries"}) {
      c.var(name);
    }
  });
}

namespace {

// A DataObject's members, by lower-cased name (member names compare without regard to case).
// Kept as native state, outside the members, so that every name is open to assignment.
struct OpenMembers final : NativeState {
  std::unordered_map<std::string, Value> byName;
};

}  // namespace

Value DATAOBJECT() {
  return defineClass("DataObject", [](ClassBuilder& c) {
    declareNativeState<OpenMembers>(c);
    serveUndeclaredMembers(
        c,
        [](ObjectView self, Args& a) -> Value {
          const auto& members = nativeState<OpenMembers>(self).byName;
          const auto it = members.find(lowerAscii(a.get(1).str()));
          return it == members.end() ? Value() : it->second;
        },
        [](ObjectView self, Args& a) -> Value {
          nativeState<OpenMembers>(self).byName[lowerAscii(a.get(1).str())] = a.get(2);
          return a.get(2);
        });
  });
}

}  // namespace core
