/*
 * Loops over single waits until one ends, times out or fails, and recomputes the remaining time
 * only after an interruption.
 */
#include "logic/wait_rules.h"

namespace procrun {

core::Value waitForEnd(std::int64_t timeoutMs, const WaitOnce& waitOnce, const Elapsed& elapsed) {
  std::int64_t spent = 0;
  for (;;) {
    std::optional<std::chrono::milliseconds> limit;
    if (timeoutMs >= 0) limit = std::chrono::milliseconds(timeoutMs - spent);
    switch (waitOnce(limit)) {
      case WaitOutcome::Ended:
        return core::Value(true);
      case WaitOutcome::TimedOut:
        return core::Value(false);
      case WaitOutcome::Failed:
        return core::Value();
      case WaitOutcome::Interrupted:
        // With a 1000 ms time-out, an interruption after 400 ms retries with 600 ms. A zero
        // time-out retries with zero each time.
        if (timeoutMs > 0) {
          spent = elapsed();
          if (spent >= timeoutMs) return core::Value(false);
        }
        break;
    }
  }
}

}  // namespace procrun
