// The views of live dialogs. A dialog shows an X11 window when the environment names a display
// that answers and its terminal stand-in otherwise.
#include "views.h"

#include <map>
#include <mutex>

#include "devicecheck/devicecheck.h"

namespace devicecheck {

namespace {

struct Views {
  std::mutex mutex;
  std::map<std::int64_t, std::unique_ptr<DialogView>> byHandle;
  std::int64_t lastHandle = 0;
  int inFd = 0;
  int outFd = 1;
};

// Kept for the life of the process: a dialog may be closed while other statics go away.
Views& views() {
  static auto* v = new Views;
  return *v;
}

std::unique_ptr<DialogView> makeView(const DialogContent& content, int inFd, int outFd) {
  if (auto view = makeX11View(content)) return view;
  return makeTerminalView(content, inFd, outFd);
}

}  // namespace

void useTerminal(int inFd, int outFd) {
  Views& v = views();
  std::lock_guard lock(v.mutex);
  v.inFd = inFd;
  v.outFd = outFd;
}

std::int64_t openView(const DialogContent& content) {
  Views& v = views();
  std::unique_lock lock(v.mutex);
  const int inFd = v.inFd, outFd = v.outFd;
  lock.unlock();
  auto view = makeView(content, inFd, outFd);
  lock.lock();
  v.byHandle.emplace(++v.lastHandle, std::move(view));
  return v.lastHandle;
}

DialogView* findView(std::int64_t handle) {
  Views& v = views();
  std::lock_guard lock(v.mutex);
  auto it = v.byHandle.find(handle);
  return it == v.byHandle.end() ? nullptr : it->second.get();
}

void closeView(std::int64_t handle) {
  std::unique_ptr<DialogView> closing;
  {
    Views& v = views();
    std::lock_guard lock(v.mutex);
    auto it = v.byHandle.find(handle);
    if (it == v.byHandle.end()) return;
    closing = std::move(it->second);
    v.byHandle.erase(it);
  }
  // Closed outside the lock: closing releases the dialog, whose last release may come back here.
}

}  // namespace devicecheck
