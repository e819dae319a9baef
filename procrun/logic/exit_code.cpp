/*
 * Maps how a child ended to a reported code: SIGKILL after terminate(5) yields 5, while signal 15
 * yields 128 + 15 = 143.
 */
#include "logic/exit_code.h"

#include <csignal>

namespace procrun {

std::uint32_t exitCodeOf(Ending ending, std::optional<std::uint32_t> requestedCode) {
  if (ending.exited) return static_cast<std::uint32_t>(ending.value);
  if (ending.value == SIGKILL && requestedCode) return *requestedCode;
  return 128u + static_cast<std::uint32_t>(ending.value);
}

}  // namespace procrun
