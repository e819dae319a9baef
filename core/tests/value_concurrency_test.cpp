// What several threads may do with shared values: read shared arrays, strings and objects at
// once, copy and drop handles anywhere (the last one possibly on another thread than the one
// that made the value), evaluate one compiled block, and change a shared array only under the
// SYNC lock of the object that owns it. The sanitizer build runs these under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/core.h>
#include "core_internal/native_state.h"

using namespace core;

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 200;

// Runs body(t) on kThreads threads that start together, and joins them.
template <class Body>
void onThreads(Body body) {
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      body(t);
    });
  }
  for (auto& th : threads) th.join();
}

// An object whose array only its SYNC methods touch.
Value BAG() {
  return defineClass("ValueConcurrencyBag", [](ClassBuilder& c) {
    c.var("items");
    c.method("init", [](ObjectView self, Args&) {
      self.set("items", Array());
      return Value(self);
    });
    c.method(
        "put", [](ObjectView self, Args& a) { return AADD(self.get("items"), a.get(1)); }, Sync);
    c.method(
        "count", [](ObjectView self, Args&) { return LEN(self.get("items")); }, Sync);
  });
}

// Instances whose native state is gone: an object of this class tells when it is destroyed.
std::atomic<int> watchedGone{0};
struct Watched final : NativeState {
  ~Watched() { watchedGone.fetch_add(1); }
};
Value WATCHED() {
  return defineClass("ValueConcurrencyWatched",
                     [](ClassBuilder& c) { declareNativeState<Watched>(c); });
}

}  // namespace

// While the process has one thread, counts and SYNC locks step without locked instructions;
// afterwards every step is atomic. Copies counted before the threads started and the many made
// and dropped on them agree: the object lives until its last handle goes, and then goes once.
// (ctest runs each test in a process of its own, so this one starts with a single thread.)
TEST(ValueConcurrency, CountsStayExactAcrossTheStartOfThreads) {
  Value object = WATCHED().send("new");
  const Value text(std::string(100, 'x'));
  std::vector<Value> early(8, object);
  {
    std::lock_guard lock(ObjectView(object).syncLock());  // taken and freed by the one thread
  }
  int inside = 0;
  onThreads([&](int) {
    for (int round = 0; round < 5000 * kRounds; ++round) {
      const Value a = object;
      const Value b = a;
      const Value c = text;
      (void)b;
      (void)c;
    }
    std::lock_guard lock(ObjectView(object).syncLock());
    ++inside;
  });
  EXPECT_EQ(inside, kThreads);
  early.clear();
  EXPECT_EQ(watchedGone.load(), 0);
  object = Value();
  EXPECT_EQ(watchedGone.load(), 1);
}

// Threads read one array of every kind of value at once, each through a handle of its own; the
// creating thread drops its handle while they run, so the last reference goes on one of them.
TEST(ValueConcurrency, SharedValuesAreReadOnManyThreadsAtOnce) {
  Value person = DATAOBJECT().send("new");
  person.set("name", "Ada");
  Value shared(Array{1, 2.5, "a text longer than any short string", Value(Array{"inner", 3}),
                     person, Value(compileBlock("{|x| x * 2}")), Value::date(2460000), true});
  person = Value();
  const std::string text = VAR2CHAR(shared).string();

  std::latch start(kThreads + 1);
  std::vector<std::thread> threads;
  std::vector<int> mismatches(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([mine = shared, &start, &text, &mismatches, t] {
      start.arrive_and_wait();
      int& wrong = mismatches[static_cast<std::size_t>(t)];
      for (int round = 0; round < kRounds; ++round) {
        const Array a = mine.array();
        std::vector<Value> copies(a.begin(), a.end());
        wrong += copies.size() != 8;
        wrong += ASCAN(mine, "a text longer than any short string").toInt() != 3;
        wrong += VAR2CHAR(mine).str() != text;
        wrong += !exactEquals(a[4].array()[1], Value("inner"));
        wrong += a[6].block()(a[2]).toDouble() != 5.0;
        wrong += a[5].get("name").str() != "Ada";
        wrong += compare(a[1], a[2]) >= 0;
      }
    });
  }
  shared = Value();  // the threads' copies are all that is left
  start.arrive_and_wait();
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << t;
}

// Threads change one array only through the SYNC methods of the object that owns it, or under
// that object's lock taken from outside; nothing is lost and a reader under the lock always
// sees whole elements.
TEST(ValueConcurrency, ChangesUnderTheOwnersSyncLockLoseNothing) {
  const Value bag = BAG().send("new");
  const Value common("one text every thread adds");
  std::vector<int> torn(kThreads, 0);
  onThreads([&](int t) {
    const Value mine = bag;
    for (int round = 0; round < kRounds; ++round) {
      if (t == 0) {
        // The reader: a SYNC method, and the owner's lock around a direct use of its array.
        mine.send("count");
        std::lock_guard lock(ObjectView(mine).syncLock());
        for (const Value& v : mine.get("items").array()) {
          torn[0] += !(v.isInteger() || exactEquals(v, common));
        }
        continue;
      }
      mine.send("put", t * kRounds + round);
      std::lock_guard lock(ObjectView(mine).syncLock());
      mine.get("items").array().add(common);
    }
  });
  EXPECT_EQ(torn[0], 0);
  const Array items = bag.get("items").array();
  ASSERT_EQ(items.size(), static_cast<std::size_t>(2 * (kThreads - 1) * kRounds));
  // Each writer's numbers arrive in the order it put them.
  std::vector<std::int64_t> last(kThreads, -1);
  for (const Value& v : items) {
    if (!v.isInteger()) continue;
    const auto writer = static_cast<std::size_t>(v.intUnchecked() / kRounds);
    EXPECT_GT(v.intUnchecked(), last[writer]);
    last[writer] = v.intUnchecked();
  }
}

// Each thread changes arrays of its own whose elements are values shared with the others: the
// counts of the shared strings, arrays and objects stay right, and the shared ones unchanged.
TEST(ValueConcurrency, EachThreadChangesItsOwnArraysOfSharedValues) {
  const Value text("a text longer than any short string, shared by all");
  const Value nested(Array{"inner", Value(Array{1, 2})});
  const Value object = DATAOBJECT().send("new");
  const std::string nestedText = VAR2CHAR(nested).string();
  onThreads([&](int) {
    for (int round = 0; round < kRounds; ++round) {
      const Value own{Array()};
      AADD(own, text);
      AADD(own, nested);
      AADD(own, object);
      AADD(own, ACLONE(nested), 1);
      AINS(own, 2, text);
      ADEL(own, 3);
      AFILL(own, object, 4);
      ASIZE(own, 2);
    }
  });
  EXPECT_EQ(VAR2CHAR(nested).str(), nestedText);
  EXPECT_EQ(text.str(), "a text longer than any short string, shared by all");
}
