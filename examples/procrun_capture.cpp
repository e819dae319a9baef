// procrun_capture: runs a command with its standard output on a pipe, prints what the command
// writes, waits for its end with a time-out and reports the exit code.
//
//   procrun_capture ["command line" [time-out in milliseconds]]
//
// The command line is read as on Windows; a line that starts with "/bin/sh /c" hands the rest to
// the shell whole, e.g. procrun_capture "/bin/sh /c ls -l | head -3" 2000.
#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <iostream>
#include <string>

#include <rigprobe/core/value.h>
#include <rigprobe/procrun/procrun.h>

namespace {

using Clock = std::chrono::steady_clock;

long remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<long>(left.count()) : 0;
}

// Copies what arrives on fd to standard output until the writers close it or the deadline passes.
void relay(int fd, Clock::time_point deadline) {
  char chunk[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(remainingMs(deadline))) <= 0) return;
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return;
    std::cout << "child> " << std::string(chunk, static_cast<std::size_t>(n)) << std::flush;
  }
}

int usage(const char* program) {
  std::cerr << "usage: " << program << " [\"command line\" [time-out in milliseconds]]\n";
  return 2;
}

// A time-out is a whole number of milliseconds, 0 or more, and nothing else.
bool parseTimeout(std::string_view text, long& ms) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
  return ec == std::errc() && end == text.data() + text.size() && ms >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3) return usage(argv[0]);
  const std::string commandLine =
      argc > 1 ? argv[1] : "/bin/sh /c echo hello from the child; exit 3";
  long timeoutMs = 5000;
  if (argc > 2 && !parseTimeout(argv[2], timeoutMs)) {
    std::cerr << argv[0] << ": bad time-out '" << argv[2]
              << "': expected a whole number of milliseconds, 0 or more\n";
    return usage(argv[0]);
  }

  const core::Value runnerClass = procrun::TRUNPROCESS();
  core::Value readEnd, writeEnd;
  if (!runnerClass.send("CreateOutputPipe", core::ref(readEnd), core::ref(writeEnd)).isTrue()) {
    std::cerr << "no pipe\n";
    return 1;
  }
  const core::Value proc = runnerClass.send("new");
  proc.set("cCmdLine", commandLine);
  proc.set("lUseStdHandles", true);
  proc.set("hStdOutput", writeEnd);
  proc.set("hStdError", writeEnd);
  const bool started = proc.send("Start").isTrue();
  // The child has its own copy of the write end; ours would keep the pipe open after it ends.
  close(static_cast<int>(writeEnd.toInt()));
  if (!started) {
    std::cerr << "could not start " << commandLine << ": " << procrun::lastStartError().text
              << "\n";
    close(static_cast<int>(readEnd.toInt()));
    return 1;
  }

  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  relay(static_cast<int>(readEnd.toInt()), deadline);
  if (!proc.send("Wait", remainingMs(deadline)).isTrue()) {
    std::cout << "no end within " << timeoutMs << " ms: terminating it\n";
    proc.send("Kill", 1);
    proc.send("Wait", -1);
  }
  std::cout << "exit code: " << proc.send("GetExitCode").toInt() << "\n";
  proc.send("Release");
  close(static_cast<int>(readEnd.toInt()));
  return 0;
}
