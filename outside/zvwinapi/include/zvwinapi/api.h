// Export macro of zvwinapi: only what carries it is part of the library's interface.
#pragma once

#include <rigprobe/core/api.h>

#define ZVWINAPI_API CORE_EXPORT
