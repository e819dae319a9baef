// Export macro of x11desktop: only what carries it is part of the library's interface.
#pragma once

#include <rigprobe/core/api.h>

#define X11DESKTOP_API CORE_EXPORT
