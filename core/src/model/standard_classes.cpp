// Classes supplied with the core: the error class and the open record class DataObject.
#include "core/klass.h"

#include "core/text.h"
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

// A DataObject keeps its members as {name, value} pairs in one hidden slot; names compare
// without regard to case, like every member name.
Array memberPairs(Object& self) {
  static const Symbol pairs("_pairs");
  Value& slot = self.ivar(pairs);
  if (!slot.isArray()) slot = Array();
  return slot.array();
}

Value* findMember(Array& pairs, std::string_view name) {
  std::string key = lowerAscii(name);
  for (Value& pair : pairs) {
    Array p = pair.array();
    if (p.at(1).str() == key) return &p.items()[1];
  }
  return nullptr;
}

}  // namespace

Value DATAOBJECT() {
  return defineClass("DataObject", [](ClassBuilder& c) {
    c.var("_pairs", Vis::Hidden);
    c.method("getNoIVar", [](Object& self, Args& a) -> Value {
      Array pairs = memberPairs(self);
      Value* v = findMember(pairs, a.get(1).str());
      return v ? *v : Value();
    });
    c.method("setNoIVar", [](Object& self, Args& a) -> Value {
      Array pairs = memberPairs(self);
      if (Value* v = findMember(pairs, a.get(1).str())) {
        *v = a.get(2);
      } else {
        pairs.add(Array{Value(lowerAscii(a.get(1).str())), a.get(2)});
      }
      return a.get(2);
    });
  });
}

}  // namespace core
