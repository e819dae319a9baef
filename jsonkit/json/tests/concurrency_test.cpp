// Threads writing shared containers, and writing while another thread sets properties.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>
#include "core_internal/arena.h"

namespace {

using core::Value;

Value newContainer() {
  return core::newObject(jsonkit::JSON_CONTAINER());
}

// Runs the jobs on threads of their own and waits for them; a run that does not end within the
// limit (threads waiting for each other's locks) fails the test and ends the program, which a
// deadlock would otherwise keep for ever.
void runBounded(const std::vector<std::function<void()>>& jobs) {
  std::mutex m;
  std::condition_variable cv;
  std::size_t finished = 0;
  std::vector<std::thread> threads;
  for (const auto& job : jobs) {
    threads.emplace_back([&, job] {
      job();
      std::lock_guard lock(m);
      ++finished;
      cv.notify_all();
    });
  }
  std::unique_lock lock(m);
  if (!cv.wait_for(lock, std::chrono::seconds(120), [&] { return finished == jobs.size(); })) {
    std::fprintf(stderr, "writers still blocked after 120 s: they wait for each other's locks\n");
    std::_Exit(1);
  }
  lock.unlock();
  for (auto& t : threads) t.join();
}

// Containers that hold each other and share children, each written on threads of its own, by
// JSON_SERIALIZE and by its own json_escape_self: each thread gets its text, the container met
// again written as null, and nobody waits for ever for a lock another writer holds.
TEST(JsonConcurrency, WritersOfContainersThatHoldEachOtherFinish) {
  const Value shared = newContainer();
  shared.send("set_prop", "n", 1);
  const Value a = newContainer();
  const Value b = newContainer();
  a.send("set_prop", "name", "a");
  a.send("set_prop", "shared", shared);
  a.set("other", b);
  a.send("set_prop", "list", core::Array{shared, b});
  b.send("set_prop", "name", "b");
  b.set("other", a);
  b.send("set_prop", "list", core::Array{a, shared});

  const std::string bInA = R"({"name":"b","other":null,"list":[null,{"n":1}]})";
  const std::string aInB = R"({"name":"a","shared":{"n":1},"other":null,"list":[{"n":1},null]})";
  const std::string aText =
      R"({"name":"a","shared":{"n":1},"other":)" + bInA + R"(,"list":[{"n":1},)" + bInA + "]}";
  const std::string bText =
      R"({"name":"b","other":)" + aInB + R"(,"list":[)" + aInB + R"(,{"n":1}]})";
  // Sent directly, json_escape_self writes its property values as one call on whose chain the
  // receiver is not: a is cut one level further down, and under a's list that list itself.
  const std::string aUnderList = R"({"name":"a","shared":{"n":1},"other":null,"list":null})";
  const std::string aBySelf = R"({"name":"a","shared":{"n":1},"other":)" + bText +
                              R"(,"list":[{"n":1},{"name":"b","other":)" + aUnderList +
                              R"(,"list":[)" + aUnderList + R"(,{"n":1}]}]})";

  struct Writer {
    Value what;
    bool bySelf;
    std::string expected;
  };
  const Writer writers[] = {
      {a, false, aText}, {b, false, bText}, {a, true, aBySelf}, {b, false, bText}};
  std::atomic<int> wrong{0};
  std::vector<std::function<void()>> jobs;
  for (const Writer& w : writers) {
    jobs.emplace_back([&wrong, &w] {
      for (int i = 0; i < 3000; ++i) {
        Value flag("untouched");
        const Value text =
            w.bySelf ? w.what.send("json_escape_self") : jsonkit::JSON_SERIALIZE(w.what, &flag);
        const bool flagged = w.bySelf || flag == Value(true);
        if (text.string() != w.expected || !flagged) ++wrong;
      }
    });
  }
  runBounded(jobs);
  EXPECT_EQ(wrong.load(), 0);
  Value flag;
  EXPECT_EQ(jsonkit::JSON_SERIALIZE(a, &flag).string(), aText);
  EXPECT_EQ(flag, Value(true));
  EXPECT_EQ(a.send("json_escape_self").string(), aBySelf);
  // The two hold each other: counted references free them only once the cycle is cut.
  for (const Value& c : {a, b}) {
    c.set("other", Value());
    c.send("set_prop", "list", Value());
  }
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

// A document's values lie together in the reader's chunks: its parts, handed to other threads,
// stay whole there while the rest is dropped, changed and dropped in turn. Read as valid JSON, and
// with a trailing comma, which only the token reader takes.
TEST(JsonConcurrency, PartsOfADocumentLiveOnOtherThreads) {
  constexpr int kItems = 1200;  // 90 KB: large enough for the reader's arena
  constexpr int kThreads = 4;
  std::vector<std::string> items;
  std::string text = "[";
  for (int i = 0; i < kItems; ++i) {
    items.push_back(R"({"id":)" + std::to_string(i) + R"(,"name":"item number )" +
                    std::to_string(i) + R"( of the list","tags":[],"pair":[)" + std::to_string(i) +
                    "," + std::to_string(-1 - i) + "]}");
    text += (i ? "," : "") + items.back();
  }
  for (const std::string& read : {text + "]", text + ",]"}) {
    const std::size_t chunksBefore = core::heap::Arena::liveChunks();
    Value doc = jsonkit::JSON_UNSERIALIZE(Value(read));
    ASSERT_TRUE(doc.isArray());
    EXPECT_GT(core::heap::Arena::liveChunks(), chunksBefore);  // the document lies in chunks
    ASSERT_EQ(doc.array().size(), static_cast<std::size_t>(kItems));
    std::vector<std::vector<Value>> shares(kThreads);
    for (int i = 0; i < kItems; ++i) shares[i % kThreads].push_back(doc.array()[i + 1]);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (std::size_t k = 0; k < shares[t].size(); ++k) {
          Value& item = shares[t][k];
          const int i = static_cast<int>(k) * kThreads + t;
          if (jsonkit::JSON_SERIALIZE(item).string() != items[i]) ++wrong;
          item.send("set_prop", "seen", t);
          if (item.send("get_prop", "name").string() !=
              "item number " + std::to_string(i) + " of the list") {
            ++wrong;
          }
          item = Value();
        }
      });
    }
    doc = Value();
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0) << read.substr(read.size() - 3);
    EXPECT_EQ(core::heap::Arena::liveChunks(), chunksBefore) << read.substr(read.size() - 3);
  }
}

}  // namespace

// The reader's steps collect without the lock while another thread, under it, sets so many
// properties that the container indexes them: what each keeps apart from the properties is made
// once, and neither thread's part goes missing.
TEST(JsonConcurrency, CollectingBesideSettingKeepsBoth) {
  constexpr int kKeys = 80;  // past the scan limit: the container builds an index
  int lost = 0;
  for (int round = 0; round < 200; ++round) {
    const Value c = newContainer();
    std::atomic<bool> go{false};
    std::thread setter([&] {
      while (!go.load()) {
      }
      for (int k = 0; k < kKeys; ++k) c.send("set_prop", "k" + std::to_string(k), k);
    });
    go = true;
    c.send("m_unserialize_step", "collected");
    c.send("m_unserialize_step", 1);
    setter.join();
    c.send("m_on_unserialize_pop");
    if (c.send("get_prop", "collected") != Value(1)) ++lost;
    if (c.send("get_prop", "k79") != Value(kKeys - 1)) ++lost;
  }
  EXPECT_EQ(lost, 0);
}
