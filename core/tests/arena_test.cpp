// Values made while an arena places them: they live as long as anything holds them, whichever
// thread lets them go, and each chunk goes with the last value in it. A chunk freed too early
// shows as use after free under AddressSanitizer; one kept too long in liveChunks.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <rigprobe/core/core.h>
#include "core_internal/arena.h"

namespace {

using core::Array;
using core::Value;
using core::heap::Arena;

// A document's worth of values: rows of a long string, a short one, a number, an empty array and
// a pair, as a reader makes them.
Array rows(int n) {
  std::vector<Value> made;
  for (int i = 0; i < n; ++i) {
    made.emplace_back(Array{Value(std::string(20 + i % 30, static_cast<char>('a' + i % 26))),
                            Value("row"), Value(static_cast<double>(i)), Value(Array{}),
                            Value(Array{Value(i), Value(-i)})});
  }
  return Array(std::move(made));
}

// The rows of a document as a reader makes them: in an arena, which ends before they do.
Array readRows(int n) {
  Arena arena(1 << 20);
  return rows(n);
}

void expectRow(const Value& row, int i) {
  ASSERT_TRUE(row.isArray());
  const Array r = row.array();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[1].str(), std::string(20 + i % 30, static_cast<char>('a' + i % 26)));
  EXPECT_EQ(r[3].toDouble(), i);
  EXPECT_EQ(r[5].array()[2].toDouble(), -i);
}

TEST(Arena, ValuesOutliveTheArenaAndTheLastOneTakesItsChunk) {
  const std::size_t before = Arena::liveChunks();
  Value kept;
  {
    const Array doc = readRows(3000);
    EXPECT_GT(Arena::liveChunks(), before + 10);  // 3000 rows do not fit a few chunks
    kept = doc[1234];
    Array more = rows(10);  // made after the arena: the heap's, and intact
    expectRow(more[8], 7);
  }
  EXPECT_EQ(Arena::liveChunks(), before + 1);  // the row kept holds its chunk, no more
  expectRow(kept, 1233);
  kept = Value();
  EXPECT_EQ(Arena::liveChunks(), before);
}

TEST(Arena, SmallDocumentsAndLargeValuesAreLeftToTheHeap) {
  const std::size_t before = Arena::liveChunks();
  {
    Arena arena(Arena::kWorthFrom - 1);
    const Array small = rows(50);
    EXPECT_EQ(Arena::liveChunks(), before);
  }
  {
    Arena arena(1 << 20);
    const Array large = Array::ofSize(Arena::kMaxPlaced / sizeof(Value) + 1);
    EXPECT_EQ(Arena::liveChunks(), before);
    const Array placed = Array::ofSize(Arena::kMaxPlaced / sizeof(Value) / 2);
    EXPECT_EQ(Arena::liveChunks(), before + 1);
  }
  EXPECT_EQ(Arena::liveChunks(), before);
}

// A class defined while a document is read (its first container, say) lives for the process: its
// object never holds one of the document's chunks.
TEST(Arena, AClassDefinedMeanwhileHoldsNoChunk) {
  const std::size_t before = Arena::liveChunks();
  {
    Arena arena(1 << 20);
    core::defineClass("ArenaTestClass", [](core::ClassBuilder& c) { c.var("x"); });
  }
  EXPECT_EQ(Arena::liveChunks(), before);
}

// The inner arena's values go to chunks of its own, and the outer one places again once it
// ends; a reading inside a reading does this.
TEST(Arena, NestedArenasKeepTheirOwnChunks) {
  const std::size_t before = Arena::liveChunks();
  Array outer;
  Array inner;
  {
    Arena a(1 << 20);
    outer = rows(100);
    inner = readRows(100);
    const std::size_t afterInner = Arena::liveChunks();
    outer.add(Value(rows(2000)));
    EXPECT_GT(Arena::liveChunks(), afterInner);  // the outer arena took chunks again
  }
  const std::size_t both = Arena::liveChunks();
  inner = Array();
  EXPECT_LT(Arena::liveChunks(), both);  // the inner values kept no chunk of the outer's
  for (int i = 1; i <= 100; ++i) expectRow(outer[i], i - 1);
  expectRow(outer[101].array()[2000], 1999);
  outer = Array();
  EXPECT_EQ(Arena::liveChunks(), before);
}

// Freed through the queue that keeps deep structures off the stack: the entries carry the place.
TEST(Arena, DeepNestingIsFreedWithoutRecursion) {
  const std::size_t before = Arena::liveChunks();
  Value deep;
  {
    Arena arena(1 << 20);
    for (int i = 0; i < 200000; ++i) deep = Value(Array{deep, Value(std::string(16, 'd'))});
  }
  deep = Value();
  EXPECT_EQ(Arena::liveChunks(), before);
}

TEST(ArenaConcurrency, ValuesDroppedOnOtherThreadsFreeTheirChunks) {
  const std::size_t before = Arena::liveChunks();
  constexpr int kThreads = 4;
  std::vector<std::vector<Value>> shares(kThreads);
  {
    const Array doc = readRows(4000);
    for (int i = 0; i < 4000; ++i) shares[i % kThreads].push_back(doc[i + 1]);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&share = shares[t], t] {
      for (std::size_t k = 0; k < share.size(); ++k) {
        expectRow(share[k], static_cast<int>(k) * kThreads + t);
        share[k] = Value();
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(Arena::liveChunks(), before);
}

}  // namespace
