// Export macro shared by every library of the family: symbols are hidden by default and only
// what carries one of these macros is part of a library's interface.
#pragma once

#define CORE_EXPORT __attribute__((visibility("default")))

#define CORE_API CORE_EXPORT
