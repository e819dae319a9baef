// The rules of waiting for a child with a time-out, apart from how one wait is done.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include <rigprobe/core/value.h>

namespace procrun {

enum class WaitOutcome { Ended, TimedOut, Interrupted, Failed };

// One wait on the child: for the given time, or without limit for nullopt.
using WaitOnce = std::function<WaitOutcome(std::optional<std::chrono::milliseconds>)>;
// Milliseconds since the wait began.
using Elapsed = std::function<std::int64_t()>;

// Waits up to timeoutMs milliseconds (a negative time-out waits without limit): true when the
// child ended, false when the time-out passed first, NIL when the wait failed. An interrupted
// wait goes on: for a positive time-out with the time that remains, else with the same time.
core::Value waitForEnd(std::int64_t timeoutMs, const WaitOnce& waitOnce, const Elapsed& elapsed);

}  // namespace procrun
