// Test support for the launcher and the outside stand-ins: a private desktop, child processes,
// and a virtual X display.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <rigprobe/core/app.h>

extern char** environ;

namespace testing_desktop {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Empties the process's event queue.
inline void drainEvents() {
  core::Value mp1, mp2, target;
  while (core::APPEVENT(mp1, mp2, target, std::chrono::milliseconds(0)) !=
         core::Value(core::EVENT_NONE)) {
  }
}

// Sets an environment variable for the life of a test and restores it after; nothing unsets.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) kept_ = old;
    set(value);
  }
  ~EnvVar() { set(kept_); }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  void set(const std::optional<std::string>& v) {
    if (v) {
      setenv(name_, v->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> kept_;
};

// A desktop of the test's own: a private registry of terminal windows, no display, and an
// empty event queue before and after.
class PrivateDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rigprobe-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runtimeDir_ = pattern;
    runtime_.emplace("XDG_RUNTIME_DIR", runtimeDir_);
    display_.emplace("DISPLAY", std::nullopt);
    drainEvents();
  }
  void TearDown() override {
    drainEvents();
    display_.reset();
    runtime_.reset();
    std::filesystem::remove_all(runtimeDir_);
  }

  std::string runtimeDir_;
  std::optional<EnvVar> runtime_;
  std::optional<EnvVar> display_;
};

inline void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// What could be read from fd until the deadline or until it holds `until` (the end of input
// when `until` is empty).
inline std::string readUntil(int fd, std::string_view until, std::chrono::milliseconds within) {
  std::string got;
  const auto deadline = Clock::now() + within;
  while (until.empty() || got.find(until) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// A child process with pipes to its standard input, output and error.
class Child {
 public:
  // env: variables to set (a value) or to remove (nothing) in the child's environment.
  Child(const std::vector<std::string>& argv,
        const std::map<std::string, std::optional<std::string>>& env, bool stdinPipe = true) {
    std::vector<std::string> envText = environment(env);
    std::vector<char*> envp, args;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText = argv;
    for (auto& a : argText) args.push_back(a.data());
    args.push_back(nullptr);

    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
      throw std::runtime_error("pipe");
    }
    pid_ = fork();
    if (pid_ == 0) {
      int input = stdinPipe ? in[0] : open("/dev/null", O_RDONLY);
      dup2(input, 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      execve(args[0], args.data(), envp.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (!stdinPipe) closeInput();
  }
  ~Child() {
    if (!status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    closeInput();
    close(out_);
    close(err_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void type(std::string_view text) { writeAll(in_, text); }
  void closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  int out() const { return out_; }

  // The exit status once the child ended within the time; nothing while it still runs.
  std::optional<int> exitStatus(std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    while (!status_) {
      int raw;
      if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      } else if (Clock::now() >= deadline) {
        break;
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return status_;
  }

  // Everything the child wrote, once it has ended.
  std::string output() { return drain(out_); }
  std::string errors() { return drain(err_); }

 private:
  static std::vector<std::string> environment(
      const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (!changes.contains(entry.substr(0, entry.find('=')))) result.push_back(entry);
    }
    for (const auto& [name, value] : changes) {
      if (value) result.push_back(name + "=" + *value);
    }
    return result;
  }
  static std::string drain(int fd) { return readUntil(fd, "", 2s); }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::optional<int> status_;
};

// A virtual X server for one test suite, on a display number it picks itself.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, 1);
      dup2(devNull, 2);
      std::string fd = std::to_string(ready[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
             "800x600x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    std::string number = readUntil(ready[0], "\n", 20s);
    close(ready[0]);
    if (!number.empty() && number.back() == '\n') name_ = ":" + number.substr(0, number.size() - 1);
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Empty when no X server could be started.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace testing_desktop
