// rigprobe: opens the device-check dialog, never twice at the same time.
#include "app.h"
#include "core/app.h"
#include "devicecheck/devicecheck.h"
#include "zvwinapi/zvwinapi.h"

int main() {
  return core::runProgram(rigprobe::APPSYS, [] {
    rigprobe::MAIN({zvwinapi::WINAPI, devicecheck::ZVDEVICECHECKDIALOG});
  });
}
