#include "zvwinapi/zvwinapi.h"

#include "core/app.h"
#include "core/klass.h"
#include "display_windows.h"

namespace zvwinapi {

namespace {

core::Value isWindowActive(core::Object&, core::Args& a) {
  const core::Value& title = a.get(1);
  if (!title.isString()) return core::Value(false);
  return core::Value(core::isWindowRegistered(title.str()) || displayShowsWindow(title.str()));
}

}  // namespace

core::Value WINAPI() {
  return core::defineClass("WINAPI", [](core::ClassBuilder& c) {
    c.method("init", [](core::Object& self, core::Args&) { return core::Value(self); });
    c.method("isWindowActive", isWindowActive);
  });
}

}  // namespace zvwinapi
