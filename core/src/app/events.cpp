// The process's event queue. Posting is thread-safe and never waits; a waiting thread sleeps in
// poll() on an eventfd that posts write to, together with the descriptors of the event sources.
// One waiter at a time polls (sources such as an X11 connection must not be read by two threads);
// further waiters sleep on a condition variable until an event arrives or the poller is done.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>

#include <rigprobe/core/app.h>
#include <rigprobe/core/error.h>

namespace core {

EventSource::~EventSource() = default;

namespace {

struct Event {
  Value code;
  Value mp1;
  Value mp2;
  Value target;
};

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

class EventQueue {
 public:
  EventQueue() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  }

  void post(Event e) {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(e));
    }
    arrived_.notify_one();
    const std::uint64_t one = 1;
    // A full counter still wakes the poller, so a failed write loses nothing.
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
  }

  std::optional<Event> wait(Deadline deadline) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!events_.empty()) return pop();
      if (deadline && Clock::now() >= *deadline) return std::nullopt;
      if (polling_) {
        sleepUntil(lock, deadline);
        continue;
      }
      PollingTurn turn(*this, lock);
      pollOnce(turn.sources(), deadline);
    }
  }

  // This waiter's turn at polling, taken with the lock held and given back on every way out,
  // also when a source throws from pending, dispatch or fd: a turn never given back would
  // leave every later wait asleep with nobody polling.
  class PollingTurn {
   public:
    PollingTurn(EventQueue& q, std::unique_lock<std::mutex>& lock)
        : q_(q), lock_(lock), sources_(q.sources_) {
      q_.polling_ = true;
      lock_.unlock();
    }
    ~PollingTurn() {
      lock_.lock();
      q_.polling_ = false;
      q_.arrived_.notify_all();  // another waiter may take over the polling
    }
    PollingTurn(const PollingTurn&) = delete;
    PollingTurn& operator=(const PollingTurn&) = delete;

    const std::vector<std::shared_ptr<EventSource>>& sources() const { return sources_; }

   private:
    EventQueue& q_;
    std::unique_lock<std::mutex>& lock_;
    std::vector<std::shared_ptr<EventSource>> sources_;
  };

  void add(std::shared_ptr<EventSource> source) {
    std::lock_guard lock(mutex_);
    sources_.push_back(std::move(source));
  }

  void remove(const EventSource* source) {
    std::lock_guard lock(mutex_);
    std::erase_if(sources_, [&](const auto& s) { return s.get() == source; });
  }

 private:
  Event pop() {
    Event e = std::move(events_.front());
    events_.pop_front();
    return e;
  }

  void sleepUntil(std::unique_lock<std::mutex>& lock, Deadline deadline) {
    if (deadline) {
      arrived_.wait_until(lock, *deadline);
    } else {
      arrived_.wait(lock);
    }
  }

  // Runs the sources' work, or sleeps until a post, a source's descriptor or the deadline.
  void pollOnce(const std::vector<std::shared_ptr<EventSource>>& sources, Deadline deadline) {
    bool worked = false;
    for (const auto& s : sources) {
      if (s->pending()) {
        s->dispatch();
        worked = true;
      }
    }
    if (worked) return;

    std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
    std::vector<EventSource*> owners{nullptr};
    for (const auto& s : sources) {
      if (s->fd() >= 0) {
        fds.push_back({s->fd(), POLLIN, 0});
        owners.push_back(s.get());
      }
    }
    if (poll(fds.data(), fds.size(), timeoutMs(deadline)) <= 0) return;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents == 0 || (fds[i].revents & POLLNVAL)) continue;
      if (owners[i]) {
        owners[i]->dispatch();
      } else {
        std::uint64_t count;
        [[maybe_unused]] ssize_t n = read(wakeFd_, &count, sizeof count);
      }
    }
  }

  static int timeoutMs(Deadline deadline) {
    if (!deadline) return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, 60'000));
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Event> events_;
  std::vector<std::shared_ptr<EventSource>> sources_;
  bool polling_ = false;
  int wakeFd_;
};

// Lives for the whole process: events may be posted from threads still running at exit.
EventQueue& queue() {
  static auto* q = new EventQueue;
  return *q;
}

Value deliver(std::optional<Event> e, Value& mp1, Value& mp2, Value& oTarget) {
  if (!e) {
    mp1 = mp2 = oTarget = Value();
    return Value(EVENT_NONE);
  }
  mp1 = std::move(e->mp1);
  mp2 = std::move(e->mp2);
  oTarget = std::move(e->target);
  return std::move(e->code);
}

}  // namespace

Value APPEVENT(Value& mp1, Value& mp2, Value& oTarget) {
  return deliver(queue().wait(std::nullopt), mp1, mp2, oTarget);
}

Value APPEVENT(Value& mp1, Value& mp2, Value& oTarget, std::chrono::milliseconds timeout) {
  return deliver(queue().wait(Clock::now() + timeout), mp1, mp2, oTarget);
}

Value POSTAPPEVENT(const Value& nEvent, const Value& mp1, const Value& mp2, const Value& oTarget) {
  if (!nEvent.isNumeric()) {
    raise(GenCode::Argument, "Event code must be numeric", "POSTAPPEVENT",
          {nEvent, mp1, mp2, oTarget});
  }
  queue().post({nEvent, mp1, mp2, oTarget});
  return Value(true);
}

void addEventSource(std::shared_ptr<EventSource> source) {
  if (source) queue().add(std::move(source));
}

void removeEventSource(const EventSource* source) {
  queue().remove(source);
}

}  // namespace core
