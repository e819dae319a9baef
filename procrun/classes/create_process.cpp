// The class method _CreateProcess_: the creation call with its twelve positions, on the plain
// path under the caller's account or on the logon path under another user's.
#include <string.h>

#include <cerrno>

#include "classes/methods.h"
#include "classes/object_state.h"
#include <rigprobe/core/klass.h>
#include <rigprobe/core/text.h>
#include "logic/command_buffer.h"
#include "logic/command_line.h"
#include "logic/creation_flags.h"
#include "logic/env_dictionary.h"
#include "logic/environment_block.h"
#include "os/account.h"
#include "os/pam_logon.h"
#include "os/program_search.h"
#include "os/spawn.h"
#include "os/start_error.h"

namespace procrun::methods {

namespace {

enum Position {
  kUser = 1,
  kPassword,
  kAppName,
  kCommandLine,
  kProcessAttributes,
  kThreadAttributes,
  kInheritHandles,
  kCreationFlags,
  kEnvironment,
  kWorkDir,
  kStartupInfo,
  kProcessInfo,
};

// The logon path rewrites the command line as UTF-16 in the same buffer, which halves its room.
constexpr std::size_t kLogonCommandLineLimit = CommandLineBuffer::kSize / 2 - 1;

// The command line: the text of a live command-line buffer named by its address, or a string.
std::optional<std::string> commandLineOf(const core::Value& v) {
  if (v.isString()) return v.string();
  if (v.isNumeric()) return CommandLineBuffer::textAt(v.toInt());
  return std::nullopt;
}

// The standard handles of a start-up record whose lUseStdHandles bit is set.
std::optional<std::array<std::int64_t, 3>> standardHandlesOf(const core::Value& v) {
  if (!v.isObject() || !v.object().isDerivedFrom("_TRunProcess_base_")) return std::nullopt;
  const StartupRecord& record = stateOf(v.object()).record;
  if (!(record.read(kFlagsOffset, 4) & kUseStdHandles)) return std::nullopt;
  return std::array<std::int64_t, 3>{record.read(kStdInputOffset, 4),
                                     record.read(kStdOutputOffset, 4),
                                     record.read(kStdErrorOffset, 4)};
}

os::SpawnRequest requestFrom(core::Args& a, const std::string& commandLine) {
  os::SpawnRequest request;
  const core::Value& appName = a.get(kAppName);
  if (appName.isString()) request.program = appName.string();
  // A program named apart from the command line is not looked for in it.
  const auto runnable = [&request](const std::string& name) {
    return request.program.empty() && os::isRunnableProgram(name);
  };
  request.argv = childArguments(commandLine, runnable);
  if (a.get(kEnvironment).isString()) {
    request.environment = blockEntries(a.get(kEnvironment).str());
  }
  if (!a.get(kWorkDir).isNil()) request.workDir = a.get(kWorkDir).string();
  request.standardHandles = standardHandlesOf(a.get(kStartupInfo));
  const std::int64_t flags = a.get(kCreationFlags).isNil() ? 0 : a.get(kCreationFlags).toInt();
  request.newProcessGroup = (flags & kCreateNewProcessGroup) != 0;
  request.newSession = (flags & kDetachedProcess) != 0;
  request.suspended = (flags & kCreateSuspended) != 0;
  return request;
}

// The caller's environment with the account's login variables.
std::vector<std::string> loginEnvironment(const os::Account& account) {
  EnvDictionary vars;
  vars.addCurrentEnvironment();
  for (const auto& [name, value] : os::loginVariables(account)) vars.set(name, value);
  return blockEntries(environmentBlock(vars.entries()));
}

// The password as PAM reads it: the caller's Windows-1252 text in UTF-8. No copy outlives the
// call unwiped.
std::string utf8Password(const core::Value& given) {
  if (!given.isString()) return {};
  std::string ansi = given.string();
  std::string utf8 = core::ansiToUtf8(ansi);
  explicit_bzero(ansi.data(), ansi.size());
  return utf8;
}

// A start that fails before any system call: the errno value that names the reason.
std::nullopt_t refused(int error) {
  os::setStartError(error);
  return std::nullopt;
}

std::optional<pid_t> startLoggedOn(core::Args& a, os::SpawnRequest& request,
                                   const std::string& commandLine) {
  if (commandLine.size() > kLogonCommandLineLimit) return refused(E2BIG);
  // Account names and passwords are UTF-8 to the system; the caller's texts are Windows-1252.
  const std::string user = core::ansiToUtf8(a.get(kUser).str());
  const std::optional<os::Account> account = os::findAccount(user);
  if (!account) return refused(EINVAL);
  if (!os::mayRunAs(*account)) return refused(EPERM);
  std::string password = utf8Password(a.get(kPassword));
  if (!os::authenticate(user, password)) return refused(EACCES);
  request.inheritHandles = false;
  if (!request.environment) request.environment = loginEnvironment(*account);
  return os::spawnChildAs(request, *account);
}

void storeProcessInfo(core::Args& a, const os::Started& started) {
  core::Value& cell = a[kProcessInfo];
  if (!cell.isArray() || cell.array().size() < 4) cell = core::Array{0, 0, 0, 0};
  core::Array info = cell.array();
  info.at(1) = started.process;
  info.at(2) = started.thread;
  info.at(3) = static_cast<std::int64_t>(started.pid);
  info.at(4) = static_cast<std::int64_t>(started.pid);  // the main thread's id is the process id
}

}  // namespace

core::Value createProcess(core::ObjectView, core::Args& a) {
  for (int position : {kProcessAttributes, kThreadAttributes}) {
    if (a.get(position).isNil()) a[position] = core::Array{12, 0, 0};
  }
  const core::Value& flags = a.get(kCreationFlags);
  if (!flags.isNil() && (flags.toInt() & kRefusedCreationFlags)) {
    refused(EINVAL);
    return core::Value(false);
  }
  const std::optional<std::string> commandLine = commandLineOf(a.get(kCommandLine));
  if (!commandLine) {
    refused(EINVAL);
    return core::Value(false);
  }
  os::SpawnRequest request = requestFrom(a, *commandLine);
  std::optional<pid_t> pid;
  if (a.get(kUser).isNil()) {
    request.inheritHandles = a.get(kInheritHandles).isTrue();
    pid = os::spawnChild(request);
  } else {
    pid = startLoggedOn(a, request, *commandLine);
  }
  const std::optional<os::Started> started =
      pid ? os::adoptChild(*pid, request.suspended) : std::nullopt;
  if (!started) return core::Value(false);
  os::setStartError(0);
  storeProcessInfo(a, *started);
  return core::Value(true);
}

}  // namespace procrun::methods
