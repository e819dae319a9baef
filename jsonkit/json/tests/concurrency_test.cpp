// Threads writing shared containers, and writing while another thread sets properties.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/core.h"
#include "jsonkit/json.h"

namespace {

using core::Value;

Value newContainer() {
  return core::newObject(jsonkit::JSON_CONTAINER());
}

TEST(JsonConcurrency, TwoThreadsWriteTheSameContainersAtOnce) {
  const Value inner = newContainer();
  inner.send("set_prop", "n", 1);
  const Value outer = newContainer();
  outer.send("set_prop", "left", inner);
  outer.send("set_prop", "right", core::Array{inner, "x"});
  const std::string expected = R"({"left":{"n":1},"right":[{"n":1},"x"]})";

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        Value flag("untouched");
        if (jsonkit::JSON_SERIALIZE(outer, &flag).string() != expected || !flag.isNil()) ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The container that gains properties is written nested in another one, under its own lock.
TEST(JsonConcurrency, WritingWhileAnotherThreadSetsProperties) {
  const Value c = newContainer();
  c.send("set_prop", "k0", 0);
  const Value outer = newContainer();
  outer.send("set_prop", "inner", c);
  constexpr int kKeys = 3000;
  std::atomic<bool> done{false};
  std::thread setter([&] {
    for (int i = 1; i < kKeys; ++i) c.send("set_prop", "k" + std::to_string(i), i);
    done = true;
  });
  int bad = 0;
  while (!done) {
    // Every text is a whole object: read back, its keys run k0, k1, ... without gaps.
    const Value back =
        jsonkit::JSON_UNSERIALIZE(jsonkit::JSON_SERIALIZE(outer)).send("get_prop", "inner");
    Value hash;
    const Value pairs = back.send("_toarray", core::ref(hash));
    for (std::size_t i = 1; i <= pairs.array().size(); ++i) {
      if (pairs.array().at(i).array().at(2) != Value(static_cast<std::int64_t>(i - 1))) ++bad;
    }
  }
  setter.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(c.send("get_prop", "k2999"), Value(kKeys - 1));
}

TEST(JsonConcurrency, ThreadsReadAtOnce) {
  const std::string text = R"({"a":[1,2,{"b":"c"}],"d":true})";
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        const Value v = jsonkit::JSON_UNSERIALIZE(Value(text));
        if (jsonkit::JSON_SERIALIZE(v).string() != text) ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
