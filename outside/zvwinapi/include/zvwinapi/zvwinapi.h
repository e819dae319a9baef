// The outside library ZVWINAPI: access to the windows of the user's desktop.
#pragma once

#include <rigprobe/core/value.h>
#include "zvwinapi/api.h"

namespace zvwinapi {

// The class function of WINAPI. Its instances answer isWindowActive(cWindowTitle): true while
// a window with exactly this title is shown on the user's desktop, that is a window of the X
// display named by DISPLAY that is mapped or iconified (when built with x11desktop), or a shown
// stand-in window of the terminal desktop (core::WindowRegistration). Anything but a string is no
// title: false. Defining the class and isWindowActive raise std::bad_alloc only.
ZVWINAPI_API core::Value WINAPI();

}  // namespace zvwinapi
