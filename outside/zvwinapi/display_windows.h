// The windows of the X display.
#pragma once

#include <string_view>

namespace zvwinapi {

// True when the display named by DISPLAY shows a window titled exactly ansiTitle (Windows-1252),
// mapped or iconified; false without a display.
bool displayShowsWindow(std::string_view ansiTitle);

}  // namespace zvwinapi
