// Export macro of jsonkit: only what carries it is part of the library's interface.
#pragma once

#include <rigprobe/core/api.h>

#define JSONKIT_API CORE_EXPORT
