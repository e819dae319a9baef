// Export macro of toolbelt: only what carries it is part of the library's interface.
#pragma once

#include <rigprobe/core/api.h>

#define TOOLBELT_API CORE_EXPORT
