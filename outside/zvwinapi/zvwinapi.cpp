/*
 * Defines the WINAPI class, whose isWindowActive answers by exact title. It checks the core's
 * window registrations first, and only when none match does it ask the X display; in a build
 * without X11 the display answer is always false.
 */
#include "zvwinapi/zvwinapi.h"

#include <rigprobe/core/app.h>
#include <rigprobe/core/klass.h>

#ifdef ZVWINAPI_HAVE_X11
#include <rigprobe/x11desktop/x11desktop.h>
#endif

namespace zvwinapi {

namespace {

bool shownOnDisplay([[maybe_unused]] std::string_view title) {
#ifdef ZVWINAPI_HAVE_X11
  return x11desktop::displayShowsWindow(title);
#else
  return false;
#endif
}

core::Value isWindowActive(core::ObjectView, core::Args& a) {
  const core::Value& title = a.get(1);
  // A title that is not a string answers false before either lookup runs.
  if (!title.isString()) return core::Value(false);
  return core::Value(core::isWindowRegistered(title.str()) || shownOnDisplay(title.str()));
}

}  // namespace

core::Value WINAPI() {
  return core::defineClass("WINAPI", [](core::ClassBuilder& c) {
    c.method("init", [](core::ObjectView self, core::Args&) { return core::Value(self); });
    c.method("isWindowActive", isWindowActive);
  });
}

}  // namespace zvwinapi
