// Exit codes as the runner reports them.
#pragma once

#include <cstdint>
#include <optional>

namespace procrun {

// What the operating system reports for a process that has not ended.
inline constexpr std::uint32_t kStillActive = 259;

// How a child ended.
struct Ending {
  bool exited;  // true: it exited with `value` as its code; false: signal `value` ended it
  int value;
};

// The exit code of a child that ended: its own code; for a child ended by the termination
// signal after a termination asked for a code, that code; for any other signal 128 + signal.
std::uint32_t exitCodeOf(Ending ending, std::optional<std::uint32_t> requestedCode);

}  // namespace procrun
