// The device-check dialog and its Close button, as objects of the value core. The window itself
// lives in a view (views.h) that the dialog names by a handle in a hidden member.
#include <rigprobe/core/app.h>
#include <rigprobe/core/klass.h>
#include "devicecheck/devicecheck.h"
#include "views.h"

namespace devicecheck {

namespace {

constexpr const char* kTitle = "Device Check";
constexpr const char* kText =
    "Die Ger\xE4tepr\xFC"
    "fung ist bereit.";
constexpr const char* kCloseLabel =
    "Schlie\xDF"
    "en";

core::Value self(core::ObjectView o) {
  return core::Value(o);
}

// The Close button: pressing it (EVENT_ACTIVATE, the dialog as first parameter) closes the
// dialog. It keeps no reference to the dialog, so the two never hold each other.
core::Value CLOSEBUTTON() {
  return core::defineClass("zvDeviceCheckButton", [](core::ClassBuilder& c) {
    c.var("cCaption", core::Vis::ReadOnly);
    c.method("init", [](core::ObjectView o, core::Args& a) {
      o.ivar("cCaption") = a.get(1);
      return self(o);
    });
    c.method("handleEvent", [](core::ObjectView o, core::Args& a) {
      if (a.get(1) == core::Value(EVENT_ACTIVATE) && a.get(2).isObject()) {
        core::POSTAPPEVENT(core::EVENT_CLOSE, core::Value(), core::Value(), a.get(2));
      }
      return self(o);
    });
  });
}

core::Value create(core::ObjectView o, core::Args&) {
  core::Value& handle = o.ivar("nView");
  if (handle.isNil()) {
    handle = openView({o.ivar("cTitle").string(), o.ivar("cText").string(),
                       o.ivar("oCloseButton").get("cCaption").string(), self(o),
                       o.ivar("oCloseButton")});
  }
  return self(o);
}

core::Value show(core::ObjectView o, core::Args& a) {
  create(o, a);
  if (DialogView* view = findView(o.ivar("nView").toInt())) view->show();
  return self(o);
}

core::Value destroy(core::ObjectView o, core::Args&) {
  core::Value handle = o.ivar("nView");
  o.ivar("nView") = core::Value();
  if (handle.isNumeric()) closeView(handle.toInt());
  return self(o);
}

core::Value handleEvent(core::ObjectView o, core::Args& a) {
  if (a.get(1) == core::Value(core::EVENT_CLOSE)) destroy(o, a);
  return self(o);
}

}  // namespace

core::Value ZVDEVICECHECKDIALOG() {
  return core::defineClass("zvDeviceCheckDialog", [](core::ClassBuilder& c) {
    c.var("cTitle", core::Vis::ReadOnly);
    c.var("cText", core::Vis::ReadOnly);
    c.var("oCloseButton", core::Vis::ReadOnly);
    c.var("nView", core::Vis::Hidden);
    c.method("init", [](core::ObjectView o, core::Args&) {
      o.ivar("cTitle") = kTitle;
      o.ivar("cText") = kText;
      o.ivar("oCloseButton") = core::newObject(CLOSEBUTTON(), kCloseLabel);
      return self(o);
    });
    c.method("create", create);
    c.method("show", show);
    c.method("handleEvent", handleEvent);
    c.method("destroy", destroy);
  });
}

}  // namespace devicecheck
