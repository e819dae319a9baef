// _zvDebugCommons::getCallStack and _ZVMAINAPP: where a failure happened and whom to tell.
#include <string>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/app.h>
#include <rigprobe/core/klass.h>
#include "internal.h"

namespace jsonkit {

namespace {

// From the caller of getCallStack (the activation below getCallStack's own) outwards.
core::Value getCallStack(core::ObjectView, core::Args&) {
  std::string text;
  for (int n = 1;; ++n) {
    std::string name = core::PROCNAME(n);
    if (name.empty()) break;
    name.erase(name.find_last_not_of(' ') + 1);
    text += "\r\n" + name + "(" + std::to_string(core::PROCLINE(n)) + ")";
  }
  return core::Value(std::move(text));
}

core::Value itself(core::ObjectView self, core::Args&) {
  return core::Value(self);
}

}  // namespace

core::Value _ZVDEBUGCOMMONS() {
  static const core::Value cls = core::defineClass("_zvDebugCommons", [](core::ClassBuilder& c) {
    c.classMethod("getCallStack", getCallStack);
    c.method("INIT", itself);
    c.classMethod("INITCLASS", itself);
  });
  return cls;
}

core::Value _ZVMAINAPP() {
  const core::Value app = core::GETAPPLICATION();
  return app.isObject() ? app.get("mainForm") : core::Value();
}

}  // namespace jsonkit
