/*
 * Tests the process-wide event queue: events are posted with `POSTAPPEVENT` and taken with
 * `APPEVENT`, and `EventSource` objects are added to the wait. `next` wraps one wait. The fixture
 * drains the queue so no event reaches a later test. `PipeSource` posts one event per byte written
 * to its pipe. `BufferedSource` has no descriptor and must be asked through `pending`.
 * `FailingSource` throws from `pending` or `dispatch`. Further tests check order, timeouts,
 * refused codes and threads that post or wait at the same time.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <rigprobe/core/app.h>
#include <rigprobe/core/core.h>

using namespace core;
using namespace std::chrono_literals;

namespace {

struct Received {
  Value code, mp1, mp2, target;
};

// The 5 s default makes a missing event fail the test rather than hang it.
Received next(std::chrono::milliseconds timeout = 5s) {
  Received r;
  // `APPEVENT` returns the code and fills the three parameters through their references.
  r.code = APPEVENT(r.mp1, r.mp2, r.target, timeout);
  return r;
}

// The queue belongs to the process: every test leaves it empty.
class EventQueueTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A 0 ms wait returns `EVENT_NONE` as soon as nothing is queued, which ends the loop.
    while (next(0ms).code != Value(EVENT_NONE)) {
    }
  }
};

// A source behind a pipe: each byte written becomes one event with the byte as parameter.
class PipeSource : public EventSource {
 public:
  PipeSource() {
    if (pipe(fds_) != 0) throw std::runtime_error("pipe");
  }
  ~PipeSource() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  // The read end is the descriptor the queue waits on for this source.
  int fd() const override { return fds_[0]; }
  void dispatch() override {
    char c;
    // Reads one byte per dispatch, so two bytes written need two dispatches; the byte becomes
    // `mp1` as a one-character string.
    if (read(fds_[0], &c, 1) == 1) POSTAPPEVENT(500, std::string(1, c), Value(), Value());
  }
  void feed(char c) { ASSERT_EQ(write(fds_[1], &c, 1), 1); }

 private:
  int fds_[2];
};

// A source holding events it already read, as Xlib does: its descriptor stays quiet.
class BufferedSource : public EventSource {
 public:
  // -1 offers no descriptor, so the queue can find these events only through `pending`.
  int fd() const override { return -1; }
  bool pending() override { return buffered > 0; }
  void dispatch() override {
    // Posts every buffered event at once, counting down: with 2 buffered, `mp1` is 2 and then 1.
    for (; buffered > 0; --buffered) POSTAPPEVENT(600, buffered, Value(), Value());
  }
  int buffered = 0;
};

// A source that fails, from pending or from dispatch, as a broken connection might. Its
// descriptor is readable from the start, so a wait dispatches it.
class FailingSource : public PipeSource {
 public:
  enum class From { Pending, Dispatch };
  // The byte written here makes the descriptor readable before any wait starts.
  explicit FailingSource(From from) : from_(from) { feed('!'); }
  bool pending() override {
    if (from_ == From::Pending) throw std::runtime_error("pending failed");
    return false;
  }
  void dispatch() override { throw std::runtime_error("dispatch failed"); }

 private:
  From from_;
};

// CPU time of the calling thread alone, user plus system, in seconds; `RUSAGE_THREAD` is
// Linux-only.
double threadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

TEST_F(EventQueueTest, DeliversEventsInOrderWithParametersAndTarget) {
  Value target = newObject(DATAOBJECT());
  Array list{1, 2};
  POSTAPPEVENT(EVENT_CLOSE, Value(), Value(), target);
  POSTAPPEVENT(7, "text", list, target);
  // A code need not be integral: 8.5 comes back as posted.
  POSTAPPEVENT(8.5, 1, 2, Value());

  Received close = next();
  EXPECT_EQ(close.code, Value(EVENT_CLOSE));
  EXPECT_TRUE(close.mp1.isNil());
  EXPECT_TRUE(close.target.object().same(target.object()));

  Received second = next();
  EXPECT_EQ(second.code, Value(7));
  EXPECT_EQ(second.mp1, Value("text"));
  EXPECT_TRUE(second.mp2.array().same(list));  // the very array, not a copy

  Received third = next();
  EXPECT_EQ(third.code, Value(8.5));
  EXPECT_EQ(third.mp2, Value(2));
  EXPECT_TRUE(third.target.isNil());
}

TEST_F(EventQueueTest, TimedOutWaitReturnsNoEventAndClearsTheVariables) {
  Value mp1 = "old", mp2 = 1, target = newObject(DATAOBJECT());
  // A 20 ms wait that times out also resets every output variable to NIL.
  EXPECT_EQ(APPEVENT(mp1, mp2, target, 20ms), Value(EVENT_NONE));
  EXPECT_TRUE(mp1.isNil());
  EXPECT_TRUE(mp2.isNil());
  EXPECT_TRUE(target.isNil());
}

TEST_F(EventQueueTest, NonNumericCodeIsRefused) {
  // NIL, a numeric-looking string and a logical are each refused with the argument error code.
  for (const Value& code : {Value(), Value("1"), Value(true)}) {
    Value err =
        guardedCall([&] { return POSTAPPEVENT(code, 1, 2, Value()); }, [](Value& e) { return e; });
    ASSERT_TRUE(err.isObject()) << VAR2CHAR(code).string();
    EXPECT_EQ(err.get("genCode"), Value(static_cast<int>(GenCode::Argument)));
  }
  // Refused posts leave nothing queued.
  EXPECT_EQ(next(0ms).code, Value(EVENT_NONE));
}

TEST_F(EventQueueTest, SourceDescriptorIsWaitedOnWithTheQueue) {
  auto source = std::make_shared<PipeSource>();
  addEventSource(source);
  source->feed('a');
  source->feed('b');
  EXPECT_EQ(next().mp1, Value("a"));
  EXPECT_EQ(next().mp1, Value("b"));

  removeEventSource(source.get());
  source->feed('c');
  // 'c' stays unread in the pipe, since the source is no longer waited on.
  EXPECT_EQ(next(30ms).code, Value(EVENT_NONE));  // a removed source is not read
}

TEST_F(EventQueueTest, EventsAlreadyBufferedInASourceAreNotMissed) {
  auto source = std::make_shared<BufferedSource>();
  source->buffered = 2;
  addEventSource(source);
  // The first wait dispatches both buffered events; the second takes the one already queued.
  EXPECT_EQ(next(1s).code, Value(600));
  EXPECT_EQ(next(1s).code, Value(600));
  EXPECT_EQ(next(20ms).code, Value(EVENT_NONE));
  removeEventSource(source.get());
}

TEST_F(EventQueueTest, ASourceThatFailsLeavesTheQueuePollingForLaterWaits) {
  for (auto from : {FailingSource::From::Pending, FailingSource::From::Dispatch}) {
    auto failing = std::make_shared<FailingSource>(from);
    addEventSource(failing);
    // The source's exception escapes the wait.
    EXPECT_THROW(next(1s), std::runtime_error);
    removeEventSource(failing.get());

    auto working = std::make_shared<PipeSource>();
    addEventSource(working);
    working->feed('a');
    // A new source must still be served, so the failure did not leave the queue stuck.
    EXPECT_EQ(next(1s).mp1, Value("a"))
        << "after a failing " << (from == FailingSource::From::Pending ? "pending" : "dispatch");
    removeEventSource(working.get());
  }
}

TEST_F(EventQueueTest, QueuedEventsComeBeforeSourceWork) {
  auto source = std::make_shared<PipeSource>();
  addEventSource(source);
  POSTAPPEVENT(1, Value(), Value(), Value());
  source->feed('x');
  // Event 1 was queued before the byte arrived and comes first.
  EXPECT_EQ(next().code, Value(1));
  EXPECT_EQ(next().code, Value(500));
  removeEventSource(source.get());
}

TEST(EventQueueConcurrency, PostFromAnotherThreadWakesAWaitWithoutTimeOut) {
  std::thread poster([] {
    std::this_thread::sleep_for(50ms);
    POSTAPPEVENT(42, "late", Value(), Value());
  });
  Value mp1, mp2, target;
  // With no timeout the wait lasts until the other thread's post wakes it.
  EXPECT_EQ(APPEVENT(mp1, mp2, target), Value(42));
  EXPECT_EQ(mp1, Value("late"));
  poster.join();
}

TEST(EventQueueConcurrency, WaitingThreadStaysIdle) {
  const double before = threadCpuSeconds();
  Value mp1, mp2, target;
  EXPECT_EQ(APPEVENT(mp1, mp2, target, 300ms), Value(EVENT_NONE));
  EXPECT_LT(threadCpuSeconds() - before, 0.05);  // a busy wait would burn the whole 300 ms
}

TEST(EventQueueConcurrency, ManyProducersLoseNothingAndKeepTheirOrder) {
  // 4 producers post 500 events each; their interleaving is free, but each producer's own sequence
  // must arrive in order.
  constexpr int kProducers = 4, kEach = 500;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([p] {
      for (int i = 0; i < kEach; ++i) POSTAPPEVENT(p, i, Value(), Value());
    });
  }
  std::vector<int> lastSeen(kProducers, -1);
  for (int n = 0; n < kProducers * kEach; ++n) {
    Received r = next();
    ASSERT_TRUE(r.code.isNumeric());
    const auto p = static_cast<std::size_t>(r.code.toInt());
    // The code names the producer, and `mp1` must be exactly one past the last value seen from it.
    ASSERT_EQ(r.mp1.toInt(), lastSeen[p] + 1);
    lastSeen[p] = static_cast<int>(r.mp1.toInt());
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(next(0ms).code, Value(EVENT_NONE));
}

TEST(EventQueueConcurrency, TwoWaitersEachGetOneEvent) {
  auto source = std::make_shared<PipeSource>();  // one of them polls it, the other sleeps
  addEventSource(source);
  std::atomic<int> sum{0};
  auto waiter = [&] { sum += static_cast<int>(next().code.toInt()); };
  std::thread a(waiter), b(waiter);
  // The 30 ms give both threads time to start waiting before the posts.
  std::this_thread::sleep_for(30ms);
  POSTAPPEVENT(1, Value(), Value(), Value());
  POSTAPPEVENT(10, Value(), Value(), Value());
  a.join();
  b.join();
  // 1 + 10 = 11 only if each waiter received a different one of the two events.
  EXPECT_EQ(sum.load(), 11);
  removeEventSource(source.get());
}
