// Helpers for tests that start real children.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <rigprobe/core/value.h>
#include <rigprobe/procrun/procrun.h>
#include "value_printer.h"

namespace procrun::testing {

inline core::Value newRunner() {
  return procrun::TRUNPROCESS().send("new");
}

// Reads a descriptor until end of file.
inline std::string readAll(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

struct Run {
  bool started = false;
  std::string output;  // standard output and standard error
};

// Starts the runner with its standard output and error on a pipe, collects what the child
// writes and waits for its end.
inline Run runCapturing(const core::Value& proc) {
  core::Value read, write;
  procrun::TRUNPROCESS().send("CreateOutputPipe", core::ref(read), core::ref(write));
  proc.set("lUseStdHandles", true);
  proc.set("hStdOutput", write);
  proc.set("hStdError", write);
  Run run;
  run.started = proc.send("Start").isTrue();
  close(static_cast<int>(write.toInt()));
  if (run.started) run.output = readAll(static_cast<int>(read.toInt()));
  close(static_cast<int>(read.toInt()));
  if (run.started) proc.send("Wait", -1);
  return run;
}

inline int openDescriptorCount() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (readdir(dir)) ++count;
  closedir(dir);
  return count;
}

// Ids of this process's children that have ended but were not reaped.
inline std::vector<int> zombieChildren() {
  std::vector<int> zombies;
  const std::string self = std::to_string(getpid());
  DIR* dir = opendir("/proc");
  while (dirent* entry = readdir(dir)) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: the name may hold blanks, so read after its closing bracket.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string state, ppid;
    rest >> state >> ppid;
    if (state == "Z" && ppid == self) zombies.push_back(std::stoi(entry->d_name));
  }
  closedir(dir);
  return zombies;
}

// Polls a condition until it holds or the deadline passes; returns whether it held.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The number of open descriptors once the count has stopped changing, so that children of
// earlier tests that the reaper still watches count as little as possible.
inline int settledDescriptorCount() {
  int last = openDescriptorCount();
  for (int stable = 0; stable < 5;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int now = openDescriptorCount();
    stable = now == last ? stable + 1 : 0;
    last = now;
  }
  return last;
}

// Whether the descriptor count comes back to (or below) a count taken before: a leak per start
// would keep it far above.
inline bool descriptorsBackTo(int before) {
  return eventually([before] { return openDescriptorCount() <= before; });
}

}  // namespace procrun::testing
