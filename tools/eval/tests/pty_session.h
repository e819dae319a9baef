// A program run on a pseudo-terminal, typed at and read from as a user at a terminal does.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace eval_testing {

class PtySession {
 public:
  // Starts program on a new pseudo-terminal with exactly the environment env ("NAME=value").
  PtySession(const std::string& program, const std::vector<std::string>& env);
  // Kills the program if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0; }
  // Types bytes at the terminal.
  void type(std::string_view bytes);
  // Reads the terminal until text appears after the point the last expect stopped at; false when
  // it has not appeared within the time or the program closed the terminal.
  bool expect(std::string_view text, std::chrono::milliseconds within = std::chrono::seconds(20));
  // Waits until the program has put the terminal out of canonical mode (a line editor reading
  // key by key); false when that has not happened within the time.
  bool awaitKeyByKey(std::chrono::milliseconds within = std::chrono::seconds(20));
  // The exit status once the program ends, -1 when it has not ended within the time.
  int wait(std::chrono::milliseconds within = std::chrono::seconds(20));
  // All the terminal has shown so far.
  const std::string& shown() const { return shown_; }

 private:
  // Reads what is there within the time; false at the end of the terminal or the deadline.
  bool readSome(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int master_ = -1;
  std::string shown_;
  std::size_t seen_ = 0;
};

}  // namespace eval_testing
