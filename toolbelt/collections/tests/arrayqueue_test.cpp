/*
 * Tests ArrayQueue, a first-in first-out queue driven by put, get, empty and clear. get on an
 * empty queue returns NIL, so a NIL that was put is told apart only through empty. A seeded random
 * run checks the queue against std::deque. A subclass reads and replaces the aQueue array to check
 * that the head stays at position 1. A three-thread test checks that each producer's values arrive
 * once and in order.
 */
#include <rigprobe/toolbelt/arrayqueue.h>

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <thread>
#include <vector>

#include <rigprobe/core/core.h>

using namespace core;

namespace {

Value newQueue() {
  return newObject(toolbelt::ARRAYQUEUE());
}

}  // namespace

TEST(ArrayQueue, TakesValuesInTheOrderPut) {
  Value queue = newQueue();
  for (int v : {1, 2, 3}) queue.send("put", v);
  for (int v : {1, 2, 3}) EXPECT_EQ(queue.send("get"), Value(v));
  // An empty queue answers get with NIL instead of failing.
  EXPECT_TRUE(queue.send("get").isNil());
  EXPECT_TRUE(queue.send("empty").isTrue());
}

TEST(ArrayQueue, NilIsAValueLikeAnyOther) {
  Value queue = newQueue();
  // put returns its argument, here NIL. The queue is then not empty, even though its only element
  // looks like an empty get.
  EXPECT_TRUE(queue.send("put", Value()).isNil());
  EXPECT_FALSE(queue.send("empty").isTrue());
  EXPECT_TRUE(queue.send("get").isNil());
  EXPECT_TRUE(queue.send("empty").isTrue());
}

TEST(ArrayQueue, PutReturnsItsArgumentAndClearEmpties) {
  Value queue = newQueue();
  Value arr(Array{1});
  // same compares identity, so put returns the very array it was given.
  EXPECT_TRUE(queue.send("put", arr).array().same(arr.array()));
  queue.send("put", 2);
  // clear returns the queue itself.
  EXPECT_EQ(queue.send("clear"), queue);
  EXPECT_TRUE(queue.send("empty").isTrue());
  EXPECT_TRUE(queue.send("get").isNil());
}

TEST(ArrayQueue, DerivesFromZvObj) {
  Value queue = newQueue();
  EXPECT_TRUE(queue.object().isDerivedFrom("zvObj"));
  // The class returned by ARRAYQUEUE() is the same object found by looking up the name
  // "ArrayQueue".
  EXPECT_TRUE(toolbelt::ARRAYQUEUE().object().same(CLASSOBJECT("ArrayQueue").object()));
}

// Random runs of puts and gets against a plain deque, across every length at which the taken
// front of the array is cut off.
TEST(ArrayQueue, MixedPutsAndGetsMatchAPlainQueue) {
  // The fixed seed repeats the same run every time. About two steps in three are puts, so the
  // queue grows and drains through many lengths.
  std::mt19937 random(7);
  Value queue = newQueue();
  std::deque<int> model;
  for (int step = 0, next = 0; step < 20000; ++step) {
    if (random() % 3 != 0) {
      queue.send("put", next);
      model.push_back(next++);
    } else {
      const Value got = queue.send("get");
      if (model.empty()) {
        ASSERT_TRUE(got.isNil()) << "step " << step;
      } else {
        ASSERT_EQ(got, Value(model.front())) << "step " << step;
        model.pop_front();
      }
    }
    // After every step, empty must agree with the model, including the step right after the queue
    // drains.
    ASSERT_EQ(queue.send("empty").isTrue(), model.empty()) << "step " << step;
  }
}

namespace {

// A subclass works on aQueue itself: it reads the head at position 1 and the queue's length
// there, and may hand the queue a new array.
Value watchingQueueClass() {
  // The subclass exposes aQueue through queued and replaces it through takeOver, so the tests see
  // the queue's array directly.
  return defineClass("ArrayQueueWatcher", [](ClassBuilder& c) {
    c.superclass(toolbelt::ARRAYQUEUE());
    c.method("queued", [](ObjectView self, Args&) { return self.get("aQueue"); });
    c.method("takeOver", [](ObjectView self, Args& a) { return self.set("aQueue", a.get(1)); });
  });
}

}  // namespace

TEST(ArrayQueue, SubclassesSeeTheHeadAtPositionOneAfterEveryGet) {
  Value queue = newObject(watchingQueueClass());
  for (int v : {1, 2, 3, 4, 5}) queue.send("put", v);
  for (int head = 1; head <= 5; ++head) {
    const Array queued = queue.send("queued").array();
    // Before get number head, 5 - head + 1 values remain and the head sits at position 1. So the
    // array a subclass sees never holds values already taken.
    ASSERT_EQ(queued.size(), static_cast<std::size_t>(5 - head + 1)) << "before get " << head;
    EXPECT_EQ(queued.at(1), Value(head));
    EXPECT_EQ(queue.send("get"), Value(head));
  }
  EXPECT_EQ(queue.send("queued").array().size(), 0u);
}

TEST(ArrayQueue, AnArrayASubclassAssignsIsTakenWhole) {
  Value queue = newObject(watchingQueueClass());
  for (int v : {1, 2, 3}) queue.send("put", v);
  EXPECT_EQ(queue.send("get"), Value(1));
  queue.send("takeOver", Array{6, 7, 8});  // made at its size: its elements in its own allocation
  // The next get comes from the new array, so the old 2 and 3 are gone. Later puts append to that
  // array.
  EXPECT_EQ(queue.send("get"), Value(6));
  queue.send("put", 9);
  for (int v : {7, 8, 9}) EXPECT_EQ(queue.send("get"), Value(v));
  EXPECT_TRUE(queue.send("get").isNil());
  EXPECT_TRUE(queue.send("empty").isTrue());
}

TEST(ArrayQueueConcurrency, TwoProducersOneConsumerTakeEveryValueOnceInOrder) {
  Value queue = newQueue();
  constexpr int kPerProducer = 5000;
  auto producer = [&queue](int id) {
    // Each value carries its producer id and a running number, so the consumer can check the order
    // per producer.
    for (int i = 0; i < kPerProducer; ++i) queue.send("put", Array{id, i});
  };
  // nextOf[id] is the number next expected from producer id. Only the consumer thread changes it
  // and taken.
  std::vector<int> nextOf = {0, 0};
  int taken = 0;
  std::thread consumer([&] {
    while (taken < 2 * kPerProducer) {
      const Value v = queue.send("get");
      // Producers never put NIL, so NIL means nothing is queued yet, and the consumer yields and
      // tries again.
      if (v.isNil()) {
        std::this_thread::yield();
        continue;
      }
      const auto id = v.array().at(1).toInt();
      ASSERT_EQ(v.array().at(2).toInt(), nextOf[id]) << "producer " << id;
      ++nextOf[id];
      ++taken;
    }
  });
  std::thread p0(producer, 0), p1(producer, 1);
  p0.join();
  p1.join();
  // The consumer starts before the producers and stops only after taking 2 * kPerProducer values.
  consumer.join();
  EXPECT_EQ(nextOf, (std::vector<int>{kPerProducer, kPerProducer}));
  EXPECT_TRUE(queue.send("empty").isTrue());
}
