/*
 * Checks with a real child that signals arriving during Wait do not make it return early or start
 * its time limit over. A helper thread signals the waiting main thread every 50 ms while it waits
 * 600 ms on a child that sleeps 30 s; the wait must answer false after at least 600 ms and well
 * under 5 s, having been interrupted more than once.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "child_support.h"

namespace procrun {
namespace {

using Clock = std::chrono::steady_clock;

// Counts delivered signals, so the test can tell that the wait really was interrupted.
std::atomic<int> interruptions{0};
void countInterruption(int) {
  interruptions.fetch_add(1);
}

// Signals to the waiting thread interrupt the wait, which then goes on for the time that remains.
TEST(WaitConcurrency, InterruptedWaitKeepsItsTimeOut) {
  struct sigaction action {};
  action.sa_handler = countInterruption;  // no SA_RESTART: the wait sees each signal
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  const core::Value proc = testing::newRunner();
  proc.set("cCmdLine", "sleep 30");
  ASSERT_EQ(proc.send("Start"), core::Value(true));

  // The main thread runs the Wait itself, so the signals are aimed at it.
  const pthread_t waiter = pthread_self();
  std::atomic<bool> done{false};
  std::thread interrupter([&] {
    while (!done.load()) {
      pthread_kill(waiter, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  const auto begin = Clock::now();
  const core::Value result = proc.send("Wait", 600);
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
  // Stops the signals before the checks; join makes sure none arrives after the handler is
  // restored below.
  done = true;
  interrupter.join();

  EXPECT_EQ(result, core::Value(false));
  EXPECT_GE(spent, 600);
  EXPECT_LT(spent, 5000) << "the wait started over after each signal";
  EXPECT_GT(interruptions.load(), 1);
  // The child would sleep on for 30 s, so it is killed and released before the handler is put
  // back.
  proc.send("Kill");
  proc.send("Release");
  sigaction(SIGUSR1, &previous, nullptr);
}

}  // namespace
}  // namespace procrun
