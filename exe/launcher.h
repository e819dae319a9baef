// The launcher's procedures. The outside classes come in as their class functions, so that the
// launcher runs against the real outside libraries in the program and against stand-ins in tests.
#pragma once

#include <functional>

#include <rigprobe/core/value.h>

namespace rigprobe {

struct OutsideClasses {
  std::function<core::Value()> winapi;             // WINAPI of ZVWINAPI
  std::function<core::Value()> deviceCheckDialog;  // ZVDEVICECHECKDIALOG of DEVICECHECK
};

// The application set-up: nothing; the dialog is the program's only window.
void APPSYS();

// Fixes the date format, refuses a second dialog while one is shown, and otherwise shows the
// device-check dialog and dispatches events to their targets until the close event.
void MAIN(const OutsideClasses& outside);

}  // namespace rigprobe
