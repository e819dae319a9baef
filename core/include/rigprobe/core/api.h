// Export macro of the value core, and the visibility attribute behind every library's own macro
// (TOOLBELT_API, JSONKIT_API, ... in each library's api.h): symbols are hidden by default and only
// what carries one of these macros is part of a library's interface.
#pragma once

#define CORE_EXPORT __attribute__((visibility("default")))

#define CORE_API CORE_EXPORT
