#include "os/reaper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "os/descriptors.h"

namespace procrun::os {

namespace {

struct Watch {
  std::mutex mutex;
  std::vector<std::shared_ptr<Child>> children;
  bool running = false;
  int wakeFd = -1;  // wakes the thread for a new child; open while it runs
};

Watch& watch() {
  static auto* w = new Watch;  // the thread may outlive static destruction
  return *w;
}

// Returns false (and ends the watch) when nothing is left to watch.
bool collect(Watch& w, std::vector<std::shared_ptr<Child>>& children, std::vector<pollfd>& fds) {
  std::lock_guard lock(w.mutex);
  std::erase_if(w.children, [](const std::shared_ptr<Child>& c) { return c->release(); });
  if (w.children.empty()) {
    if (w.wakeFd >= 0) close(w.wakeFd);
    w.wakeFd = -1;
    w.running = false;
    return false;
  }
  children = w.children;
  fds.assign(1, pollfd{w.wakeFd, POLLIN, 0});
  for (const auto& c : children) fds.push_back(pollfd{c->pidfd(), POLLIN, 0});
  return true;
}

void run() {
  Watch& w = watch();
  std::vector<std::shared_ptr<Child>> children;
  std::vector<pollfd> fds;
  while (collect(w, children, fds)) {
    poll(fds.data(), fds.size(), -1);
    if (fds[0].revents & POLLIN) {
      std::uint64_t count;
      [[maybe_unused]] auto n = read(fds[0].fd, &count, sizeof count);
    }
  }
}

}  // namespace

void reapWhenEnded(std::shared_ptr<Child> child) {
  Watch& w = watch();
  std::lock_guard lock(w.mutex);
  w.children.push_back(std::move(child));
  if (w.running) {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(w.wakeFd, &one, sizeof one);
    return;
  }
  w.wakeFd = aboveStandard(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  try {
    std::thread(run).detach();
    w.running = true;
  } catch (const std::system_error&) {
    // No thread to be had now: the child stays listed and the next hand-over tries again.
    close(w.wakeFd);
    w.wakeFd = -1;
  }
}

}  // namespace procrun::os
