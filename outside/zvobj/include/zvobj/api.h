// Export macro of zvobj: only what carries it is part of the library's interface.
#pragma once

#include <rigprobe/core/api.h>

#define ZVOBJ_API CORE_EXPORT
