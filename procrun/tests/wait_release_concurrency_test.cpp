#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

#include "child_support.h"

namespace procrun {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> wakeUps{0};
void countWakeUp(int) {
  wakeUps.fetch_add(1);
}

bool sleepsInPoll(pid_t thread) {
  std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long number = -1;
  file >> number;
  return number == SYS_ppoll;
}

// A Release on another thread while Wait runs: the wait keeps its child (and the descriptor it
// sleeps on) until it returns, so it reports the child's real end, however often it is woken
// and however soon the descriptor numbers come round again.
TEST(WaitReleaseConcurrency, WaitKeepsItsChildThroughARelease) {
  struct sigaction action {};
  action.sa_handler = countWakeUp;  // no SA_RESTART: every signal wakes the wait
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  const int before = testing::settledDescriptorCount();

  const core::Value proc = testing::newRunner();
  proc.set("cCmdLine", "sleep 0.5");
  ASSERT_EQ(proc.send("Start"), core::Value(true));

  wakeUps = 0;
  std::atomic<bool> done{false};
  const auto begin = Clock::now();
  std::atomic<pid_t> waiterId{0};
  std::thread waiter([&] {
    waiterId = gettid();
    EXPECT_EQ(proc.send("Wait", 10000), core::Value(true));
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count(),
              400);
    done = true;
  });
  const pthread_t waiterThread = waiter.native_handle();
  // Once the waiter sleeps in the kernel, Wait has read its members; the signal handler then
  // orders that before the Release below.
  ASSERT_TRUE(testing::eventually([&] { return waiterId != 0 && sleepsInPoll(waiterId); }));
  while (wakeUps.load() == 0) {
    pthread_kill(waiterThread, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  proc.send("Release");
  std::vector<int> fds;  // take the numbers the released descriptors had
  while (!done.load()) {
    int pair[2];
    if (fds.size() < 200 && pipe(pair) == 0) fds.insert(fds.end(), {pair[0], pair[1]});
    pthread_kill(waiterThread, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  waiter.join();
  for (int fd : fds) close(fd);
  sigaction(SIGUSR1, &previous, nullptr);

  EXPECT_TRUE(testing::eventually([] { return testing::zombieChildren().empty(); }));
  EXPECT_TRUE(testing::descriptorsBackTo(before));
}

}  // namespace
}  // namespace procrun
