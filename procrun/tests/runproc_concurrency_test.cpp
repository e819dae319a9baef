#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "child_support.h"

namespace procrun {
namespace {

// Each call has its own runner; the handle table, the dictionaries and the reaper are shared.
TEST(RunProcConcurrency, CallsFromSeveralThreadsAtOnce) {
  const core::Value nil;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        const bool wait = (i + t) % 2 == 0;
        const core::Value env(core::Array{core::Array{"N", std::to_string(i)}});
        if (!procrun::RUNPROC("true", nil, nil, env, wait).isTrue()) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(testing::eventually([] { return testing::zombieChildren().empty(); }));
}

}  // namespace
}  // namespace procrun
