// The outside library DEVICECHECK: the device-check dialog.
//
// ZVDEVICECHECKDIALOG returns the class zvDeviceCheckDialog. new makes a dialog, create builds
// its window and returns the dialog, show shows it. The window is titled "Device Check" and
// holds a short text and a Close button (its part oCloseButton). Closing it (the window
// manager's close, the Close button, Escape; on the terminal q or the end of input) queues
// core::EVENT_CLOSE for the dialog; the dialog's handleEvent of that event closes the window
// and ends its registration. Events for the button carry EVENT_ACTIVATE.
#pragma once

#include <cstdint>

#include <rigprobe/core/value.h>
#include "devicecheck/api.h"

namespace devicecheck {

// A button was pressed; addressed to the button.
inline constexpr std::int64_t EVENT_ACTIVATE = 0x100010;

// The class function of zvDeviceCheckDialog, defined on the first call. It and the dialog's
// methods raise std::bad_alloc only.
DEVICECHECK_API core::Value ZVDEVICECHECKDIALOG();

// Where the terminal stand-in reads its keys and writes its window: standard input and
// output unless changed. Dialogs created afterwards use the new descriptors. Raises nothing.
DEVICECHECK_API void useTerminal(int inFd, int outFd);

}  // namespace devicecheck
