// x11desktop: the windows of the family on an X display, for programs that opt into them.
//
// The value core draws no window: CONFIRMBOX asks on the terminal or answers No. A program that
// wants its questions and failures shown on the display links this library and calls install()
// once at start-up, before the first question:
//
//   int main() {
//     x11desktop::install();
//     return core::runProgram(APPSYS, MAIN);
//   }
#pragma once

#include <optional>
#include <string_view>

#include <rigprobe/core/app.h>
#include <rigprobe/x11desktop/api.h>

namespace x11desktop {

// Makes the X11 box the core's display box (core::setDisplayBox): from then on, while the
// environment names a display that answers, CONFIRMBOX and the standard error handler ask there.
// Raises nothing.
X11DESKTOP_API void install();

// The question box as a small modal window of its own: the text, a row of buttons, Enter for
// the default button, Escape or the window manager's close for the answer nobody gave.
// Nothing when no display answers. Raises std::bad_alloc only.
X11DESKTOP_API std::optional<int> askWithBox(const core::ConfirmRequest& request);

// True when the display shows a window titled exactly ansiTitle (Windows-1252), mapped or
// iconified, whichever program it belongs to; false without a display. Raises std::bad_alloc
// only.
X11DESKTOP_API bool displayShowsWindow(std::string_view ansiTitle);

}  // namespace x11desktop
