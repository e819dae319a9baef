// The logon path: posix_spawn cannot change the child's ids, so the child is forked and drops
// to the account's ids itself. Between fork and exec the child calls only async-signal-safe
// functions; everything it needs is prepared before the fork.
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "os/spawn.h"
#include "os/spawn_support.h"

extern char** environ;

namespace procrun::os {

namespace {

// The files to try for the program, in order: the name itself when it holds a slash, else the
// name in each directory of the caller's PATH.
std::vector<std::string> programCandidates(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::vector<std::string> candidates;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = dirs.find(':', start);
    std::string dir =
        dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    candidates.push_back((dir.empty() ? std::string(".") : dir) + "/" + program);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return candidates;
}

struct ChildPlan {
  const SpawnRequest& request;
  const Account& account;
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
  const Account& a = plan.account;
  if (geteuid() == 0 && (setgroups(a.groups.size(), a.groups.data()) != 0 || setgid(a.gid) != 0 ||
                         setuid(a.uid) != 0)) {
    fail(plan.reportFd);
  }
  if (plan.request.workDir && chdir(plan.request.workDir->c_str()) != 0) fail(plan.reportFd);
  for (const std::string& file : plan.candidates) execve(file.c_str(), plan.argv, plan.envp);
  fail(plan.reportFd);
}

}  // namespace

std::optional<pid_t> spawnChildAs(const SpawnRequest& request, const Account& account) {
  if (request.argv.empty()) return std::nullopt;
  StandardStreams streams;
  if (request.standardHandles && !streams.prepare(*request.standardHandles)) return std::nullopt;
  const std::vector<std::string> candidates =
      programCandidates(request.program.empty() ? request.argv[0] : request.program);
  const CStrings argv(request.argv);
  std::optional<CStrings> envp;
  if (request.environment) envp.emplace(*request.environment);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return std::nullopt;
  if (report[1] < 3) {  // keep the report end clear of the standard handles the child sets
    const int lifted = fcntl(report[1], F_DUPFD_CLOEXEC, 3);
    close(report[1]);
    report[1] = lifted;
  }
  const pid_t pid = report[1] < 0 ? -1 : fork();
  if (pid == 0) {
    becomeChild(ChildPlan{request, account, streams, candidates, argv.get(),
                          envp ? envp->get() : environ, report[1]});
  }
  if (report[1] >= 0) close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return std::nullopt;
  }
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got != 0) {  // the child reported why it could not run the program
    waitpid(pid, nullptr, 0);
    return std::nullopt;
  }
  return pid;
}

}  // namespace procrun::os
