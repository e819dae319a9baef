// Export macro of devicecheck: only what carries it is part of the library's interface.
#pragma once

#include <rigprobe/core/api.h>

#define DEVICECHECK_API CORE_EXPORT
