// Whether the process runs a single thread: reference counts and SYNC locks then step without a
// locked instruction, which costs more than the rest of a send (libstdc++'s shared_ptr does the
// same). The C library turns the answer false before a second thread starts, and that start
// orders every earlier step before the new thread's first.
#pragma once

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#endif

namespace core::detail {

inline bool oneThread() noexcept {
#if __has_include(<sys/single_threaded.h>)
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

}  // namespace core::detail
