// rigprobe: opens the device-check dialog, never twice at the same time.
#include "core/app.h"
#include "devicecheck/devicecheck.h"
#include "launcher.h"
#include "zvwinapi/zvwinapi.h"

int main() {
  return core::runProgram(rigprobe::APPSYS, [] {
    rigprobe::MAIN({zvwinapi::WINAPI, devicecheck::ZVDEVICECHECKDIALOG});
  });
}
