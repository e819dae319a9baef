/*
 * Tests waitForEnd on its own, driven by a scripted child and a fake clock instead of a real
 * process. Each scripted wait records the limit waitForEnd asked for and returns the next outcome
 * in turn, so a test can check both the answer (true ended, false timed out, NIL failed) and the
 * sequence of limits that interruptions led to.
 */
#include "logic/wait_rules.h"

#include <gtest/gtest.h>

#include <deque>
#include "value_printer.h"

namespace procrun {
namespace {

using std::chrono::milliseconds;

// A scripted child: each wait gives the next outcome; the clock advances by fixed steps.
struct Script {
  Script(std::initializer_list<WaitOutcome> script, std::int64_t clockStep = 0)
      : outcomes(script), step(clockStep) {}

  std::deque<WaitOutcome> outcomes;
  std::int64_t step;
  // Every limit passed to the wait, in call order; nullopt stands for a wait without a limit.
  std::vector<std::optional<milliseconds>> limits;
  std::int64_t now = 0;

  core::Value run(std::int64_t timeout) {
    return waitForEnd(
        timeout,
        [this](std::optional<milliseconds> limit) {
          limits.push_back(limit);
          WaitOutcome next = outcomes.front();
          outcomes.pop_front();
          return next;
        },
        [this] { return now += step; });
  }
};

TEST(WaitForEnd, OutcomesOfOneWait) {
  const std::pair<WaitOutcome, core::Value> cases[] = {{WaitOutcome::Ended, core::Value(true)},
                                                       {WaitOutcome::TimedOut, core::Value(false)},
                                                       {WaitOutcome::Failed, core::Value()}};
  for (const auto& [outcome, expected] : cases) {
    Script script{outcome};
    EXPECT_EQ(script.run(100), expected);
    EXPECT_EQ(script.limits, (std::vector<std::optional<milliseconds>>{milliseconds(100)}));
  }
}

TEST(WaitForEnd, InterruptedWaitGoesOnForTheRemainingTime) {
  // The clock gains 30 ms per reading, so each interruption leaves 30 ms less: limits 100, 70 and
  // 40, then the time-out answers false.
  Script script({WaitOutcome::Interrupted, WaitOutcome::Interrupted, WaitOutcome::TimedOut}, 30);
  EXPECT_EQ(script.run(100), core::Value(false));
  EXPECT_EQ(script.limits, (std::vector<std::optional<milliseconds>>{
                               milliseconds(100), milliseconds(70), milliseconds(40)}));
}

TEST(WaitForEnd, InterruptionAfterTheTimeOutEndsTheWait) {
  // With 60 ms per reading the second interruption comes after 100 ms have passed, so no third
  // wait is made.
  Script script({WaitOutcome::Interrupted, WaitOutcome::Interrupted}, 60);
  EXPECT_EQ(script.run(100), core::Value(false));
  EXPECT_EQ(script.limits.size(), 2u);
}

TEST(WaitForEnd, ZeroAndUnlimitedTimeOutsRepeatTheSameWait) {
  for (std::int64_t timeout : {0, -1}) {
    // A clock step of 1000 would end any positive limit, yet zero and unlimited time-outs ignore
    // elapsed time and ask for the same limit each time, 0 ms or none.
    Script script({WaitOutcome::Interrupted, WaitOutcome::Interrupted, WaitOutcome::Ended}, 1000);
    EXPECT_EQ(script.run(timeout), core::Value(true));
    const std::optional<milliseconds> limit =
        timeout < 0 ? std::nullopt : std::optional(milliseconds(0));
    EXPECT_EQ(script.limits, std::vector(3, limit));
  }
}

}  // namespace
}  // namespace procrun
