// rigprobe: opens the device-check dialog, never twice at the same time.
#include <iostream>

#include "command_line.h"
#include <rigprobe/core/app.h>
#include "devicecheck/devicecheck.h"
#include "launcher.h"
#include "zvwinapi/zvwinapi.h"

#ifdef RIGPROBE_HAVE_X11
#include <rigprobe/x11desktop/x11desktop.h>
#endif

int main(int argc, char** argv) {
  if (const auto status = rigprobe::handleCommandLine(argc, argv, std::cout, std::cerr)) {
    return *status;
  }
#ifdef RIGPROBE_HAVE_X11
  // Questions and failures are shown on the display when there is one.
  x11desktop::install();
#endif
  return core::runProgram(rigprobe::APPSYS, [] {
    rigprobe::MAIN({zvwinapi::WINAPI, devicecheck::ZVDEVICECHECKDIALOG});
  });
}
