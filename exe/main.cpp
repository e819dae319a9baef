// rigprobe: opens the device-check dialog, never twice at the same time.
#include "core/app.h"
#include "devicecheck/devicecheck.h"
#include "launcher.h"
#include "zvwinapi/zvwinapi.h"

#ifdef RIGPROBE_HAVE_X11
#include "x11desktop/x11desktop.h"
#endif

int main() {
#ifdef RIGPROBE_HAVE_X11
  // Questions and failures are shown on the display when there is one.
  x11desktop::install();
#endif
  return core::runProgram(rigprobe::APPSYS, [] {
    rigprobe::MAIN({zvwinapi::WINAPI, devicecheck::ZVDEVICECHECKDIALOG});
  });
}
