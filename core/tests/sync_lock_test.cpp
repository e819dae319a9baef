#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <rigprobe/core/sync_lock.h>

namespace {

// Ends the process when the work has not finished in time: a lost wake-up would otherwise hang
// the test run instead of failing it.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fputs("SyncLock test hung: a sleeper was never woken\n", stderr);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace

// Holders that keep the lock a while send the others past their spinning into the kernel; every
// release must still wake one of them, and no two threads may hold the lock at once.
TEST(SyncLockConcurrency, SleepersAreWokenAndExcludedFromTheHoldersWork) {
  Watchdog watchdog(std::chrono::seconds(60));
  core::SyncLock lock;
  long counter = 0;  // guarded by lock only
  constexpr int kThreads = 4, kRounds = 3000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        std::lock_guard guard(lock);
        long seen = counter;
        if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        counter = seen + 1;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, long{kThreads} * kRounds);
}

// The lock's word counts a thousand re-entries; deeper ones are counted beside it. At every depth
// the holder re-enters, other threads are refused until the last unlock, and then take it.
TEST(SyncLock, ReentersOnItsThreadAndRefusesOthers) {
  const auto takenByAnother = [](core::SyncLock& lock) {
    bool taken = false;
    std::thread([&] {
      taken = lock.try_lock();
      if (taken) lock.unlock();
    }).join();
    return taken;
  };
  for (const int depth : {1, 2, 1023, 1024, 1025, 5000}) {
    core::SyncLock lock, other;
    lock.lock();
    other.lock();
    for (int i = 1; i < depth; ++i) {
      ASSERT_TRUE(i % 2 ? lock.try_lock() : (lock.lock(), true));
      other.lock();  // a second lock as deep at the same time
    }
    EXPECT_FALSE(takenByAnother(lock)) << depth;
    for (int i = 1; i < depth; ++i) {
      lock.unlock();
      other.unlock();
    }
    EXPECT_FALSE(takenByAnother(lock)) << depth;  // one taking is left
    lock.unlock();
    EXPECT_TRUE(takenByAnother(lock)) << depth;
    EXPECT_FALSE(takenByAnother(other)) << depth;
    other.unlock();
    EXPECT_TRUE(takenByAnother(other)) << depth;
  }
}
