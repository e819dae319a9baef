/*
 * Defines the class zvObj: its instances answer init and the class answers initClass, and each
 * simply returns the receiver, ignoring any arguments.
 */
#include "zvobj/zvobj.h"

#include <rigprobe/core/klass.h>

namespace zvobj {

core::Value ZVOBJ() {
  return core::defineClass("zvObj", [](core::ClassBuilder& c) {
    c.method("init", [](core::ObjectView self, core::Args&) { return core::Value(self); });
    c.classMethod("initClass",
                  [](core::ObjectView self, core::Args&) { return core::Value(self); });
  });
}

}  // namespace zvobj
