// The dialog's stand-in on a terminal: it writes its title, text and key, and reads lines; a
// line q (the Close key) or the end of input closes it.
#include <unistd.h>

#include <cerrno>

#include <rigprobe/core/app.h>
#include <rigprobe/core/files.h>
#include <rigprobe/core/text.h>
#include "views.h"

namespace devicecheck {

namespace {

bool isCloseKey(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line == "q" || line == "Q";
}

class TerminalKeys : public core::EventSource {
 public:
  TerminalKeys(int inFd, core::Value dialog) : inFd_(inFd), dialog_(std::move(dialog)) {}

  int fd() const override { return inFd_; }

  void dispatch() override {
    char chunk[256];
    ssize_t n = read(inFd_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) return close();
    pending_.append(chunk, static_cast<std::size_t>(n));
    for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
      const bool closeKey = isCloseKey(std::string_view(pending_).substr(0, end));
      pending_.erase(0, end + 1);
      if (closeKey) return close();
    }
  }

 private:
  // Queues the close once and stops reading: the end of input would be reported on every wait.
  void close() {
    core::removeEventSource(this);
    if (closed_) return;
    closed_ = true;
    core::POSTAPPEVENT(core::EVENT_CLOSE, core::Value(), core::Value(), dialog_);
  }

  int inFd_;
  core::Value dialog_;
  std::string pending_;
  bool closed_ = false;
};

class TerminalView : public DialogView {
 public:
  TerminalView(const DialogContent& content, int inFd, int outFd)
      : content_(content), inFd_(inFd), outFd_(outFd) {}

  ~TerminalView() override {
    if (keys_) core::removeEventSource(keys_.get());
  }

  void show() override {
    if (keys_) return;
    // Registered before it is seen: whoever sees the window finds it active.
    registration_ = std::make_unique<core::WindowRegistration>(content_.title);
    core::writeAll(outFd_, core::ansiToUtf8("\n== " + content_.title + " ==\n" + content_.text +
                                            "\n[q] " + content_.closeLabel + "\n"));
    keys_ = std::make_shared<TerminalKeys>(inFd_, content_.dialog);
    core::addEventSource(keys_);
  }

 private:
  DialogContent content_;
  int inFd_;
  int outFd_;
  std::unique_ptr<core::WindowRegistration> registration_;
  std::shared_ptr<TerminalKeys> keys_;
};

}  // namespace

std::unique_ptr<DialogView> makeTerminalView(const DialogContent& content, int inFd, int outFd) {
  return std::make_unique<TerminalView>(content, inFd, outFd);
}

}  // namespace devicecheck
