// Export macro of procrun: only what carries it is part of the library's interface.
#pragma once

#include <rigprobe/core/api.h>

#define PROCRUN_API CORE_EXPORT
