// Starting a child by fork and exec, for what posix_spawn cannot do: changing the child's ids to
// another account's (the logon path), and holding the child before its program runs (a
// suspended start). Between fork and exec the child calls only async-signal-safe functions;
// everything it needs is prepared before the fork.
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "os/descriptors.h"
#include "os/program_search.h"
#include "os/spawn.h"
#include "os/spawn_support.h"
#include "os/start_error.h"

extern char** environ;

namespace procrun::os {

namespace {

struct ChildPlan {
  const SpawnRequest& request;
  const Account* account;  // null: the caller's own ids
  const StandardStreams& streams;
  const std::vector<std::string>& candidates;
  char* const* argv;
  char* const* envp;
  int reportFd;
};

[[noreturn]] void fail(int reportFd) {
  const int error = errno;
  [[maybe_unused]] auto n = write(reportFd, &error, sizeof error);
  _exit(127);
}

[[noreturn]] void becomeChild(const ChildPlan& plan) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, nullptr);
  if (plan.request.newSession) {
    setsid();
  } else if (plan.request.newProcessGroup) {
    setpgid(0, 0);
  }
  if (plan.request.standardHandles) {
    for (int target = 0; target < 3; ++target) {
      if (dup2(plan.streams.fds()[static_cast<std::size_t>(target)], target) < 0) {
        fail(plan.reportFd);
      }
    }
  }
  if (!plan.request.inheritHandles) {
    close_range(3, static_cast<unsigned>(plan.reportFd) - 1, 0);
    close_range(static_cast<unsigned>(plan.reportFd) + 1, ~0u, 0);
  }
  // Without root the account is the caller's own (mayRunAs), and its ids are in place already.
  if (const Account* a = plan.account; a && geteuid() == 0 &&
                                       (setgroups(a->groups.size(), a->groups.data()) != 0 ||
                                        setgid(a->gid) != 0 || setuid(a->uid) != 0)) {
    fail(plan.reportFd);
  }
  if (plan.request.workDir && chdir(plan.request.workDir->c_str()) != 0) fail(plan.reportFd);
  // Held here until resumed: everything but the program itself is in place.
  if (plan.request.suspended) kill(getpid(), SIGSTOP);
  for (const std::string& file : plan.candidates) execve(file.c_str(), plan.argv, plan.envp);
  fail(plan.reportFd);
}

// Reads the child's report: 0 when its end closed without one (the program runs: exec closed
// it), else the errno value the child sent (ECHILD when it ended without sending one).
int readReport(int reportFd) {
  int error = 0;
  ssize_t got;
  do {
    got = read(reportFd, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return 0;
  return got == static_cast<ssize_t>(sizeof error) && error != 0 ? error : ECHILD;
}

// Waits until the child has run its program (0) or reported why it could not (that errno
// value; it is reaped then).
int programStarted(pid_t pid, int reportFd) {
  const int error = readReport(reportFd);
  if (error != 0) waitpid(pid, nullptr, 0);
  return error;
}

// Waits until a suspended child holds before its program (0) or has ended, failing one of the
// steps before (the errno value it reported; it is reaped then).
int childHolds(pid_t pid, int reportFd) {
  siginfo_t info{};
  int status;
  do {
    status = waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED);
  } while (status != 0 && errno == EINTR);
  if (status != 0) return errno;
  if (info.si_code == CLD_STOPPED) return 0;
  const int error = readReport(reportFd);
  return error != 0 ? error : ECHILD;
}

}  // namespace

std::optional<pid_t> spawnByFork(const SpawnRequest& request, const Account* account) {
  if (request.argv.empty()) {
    setStartError(ENOENT);
    return std::nullopt;
  }
  StandardStreams streams;
  if (request.standardHandles && !streams.prepare(*request.standardHandles)) {
    setStartError(errno);
    return std::nullopt;
  }
  const std::string& program = request.program.empty() ? request.argv[0] : request.program;
  // A suspended child never tells whether its program can be run; ask before it is made.
  if (const int error = request.suspended ? runnableProgramError(program) : 0) {
    setStartError(error);
    return std::nullopt;
  }
  const std::vector<std::string> candidates = programFiles(program);
  const CStrings argv(request.argv);
  std::optional<CStrings> envp;
  if (request.environment) envp.emplace(*request.environment);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    setStartError(errno);
    return std::nullopt;
  }
  // The report end must survive the child's placing of its standard handles.
  report[0] = aboveStandard(report[0]);
  report[1] = aboveStandard(report[1]);
  const pid_t pid = report[0] < 0 || report[1] < 0 ? -1 : fork();
  const int forkError = errno;
  if (pid == 0) {
    becomeChild(ChildPlan{request, account, streams, candidates, argv.get(),
                          envp ? envp->get() : environ, report[1]});
  }
  if (report[1] >= 0) close(report[1]);
  const int error = pid < 0             ? forkError
                    : request.suspended ? childHolds(pid, report[0])
                                        : programStarted(pid, report[0]);
  if (report[0] >= 0) close(report[0]);
  if (error != 0) {
    setStartError(error);
    return std::nullopt;
  }
  return pid;
}

std::optional<pid_t> spawnChildAs(const SpawnRequest& request, const Account& account) {
  return spawnByFork(request, &account);
}

}  // namespace procrun::os
