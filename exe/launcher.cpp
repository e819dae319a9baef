#include "launcher.h"

#include <rigprobe/core/activation.h>
#include <rigprobe/core/app.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/core/settings.h>

namespace rigprobe {

namespace {

constexpr const char* kWindowTitle = "Device Check";

}  // namespace

void APPSYS() {}

void MAIN(const OutsideClasses& outside) {
  core::Activation activation("MAIN");
  core::Value mp1, mp2, oTarget, oDlg;
  core::Value nEvent = 0;

  core::Value winapi = core::newObject(outside.winapi());
  core::SET(core::SET_DATEFORMAT,
            core::SET(core::SET_CENTURY).isTrue() ? "dd.mm.yyyy" : "dd.mm.yy");
  core::SET(core::SET_43, 0);
  core::SET(core::SET_41, -1.0);

  if (winapi.send("isWindowActive", kWindowTitle).isTrue()) return;

  oDlg = core::newObject(outside.deviceCheckDialog()).send("create");
  oDlg.send("show");

  while (nEvent != core::Value(core::EVENT_CLOSE)) {
    nEvent = core::APPEVENT(mp1, mp2, oTarget);
    // An event without a target has nobody to handle it; sending to NIL would end the program.
    if (oTarget.isObject()) oTarget.send("handleEvent", nEvent, mp1, mp2);
  }
}

}  // namespace rigprobe
