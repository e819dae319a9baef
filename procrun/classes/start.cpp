// Configuring and starting: init, Start, Start16 and Cmd.
#include <cerrno>
#include <memory>

#include "classes/methods.h"
#include "classes/object_state.h"
#include <rigprobe/core/functions.h>
#include "logic/command_buffer.h"
#include "logic/command_line.h"
#include "logic/creation_flags.h"
#include "os/start_error.h"

namespace procrun::methods {

namespace {

constexpr const char* kProcessMembers[] = {"hProcess", "hThread", "dwProcessId", "dwThreadId"};

// Writes the command line of the members into the buffer; false when it does not fit.
bool writeCommandLine(core::ObjectView self, CommandLineBuffer& buffer) {
  const core::Value cmdLine = self.get("cCmdLine");
  if (!cmdLine.isNil()) return buffer.append(cmdLine.str());
  if (!buffer.append(self.get("cAppName").str())) return false;
  const core::Value params = self.get("cParams");
  return core::EMPTY(params) || (buffer.append(" ") && buffer.append(params.str()));
}

}  // namespace

core::Value init(core::ObjectView self, core::Args& a) {
  for (const char* member : kProcessMembers) self.set(member, core::Value());
  stateOf(self).record.write(kSizeOffset, 4, kStartupInfoSize);
  for (const char* member : {"cCmdLine", "cAppName", "cWorkDir", "cParams"}) {
    self.set(member, core::Value());
  }
  self.set("dwCreationFlags", 0);
  self.set("lInheritHandles", false);
  self.set("_env_", core::Value());
  self.set("lBatFile", false);
  if (!kThisPlatform.win9x) {
    self.set("cUser", a.get(1));
    self.set("cPwd", a.get(2));
  }
  return core::Value(self);
}

core::Value start(core::ObjectView self, core::Args&) {
  core::Value info(core::Array{0, 0, 0, 0});
  for (const char* member : kProcessMembers) self.set(member, core::Value());
  // The members no longer name an earlier child, so nothing would ever release it: its
  // handles close now, and a child that still runs goes to the reaper.
  stateOf(self).closeIssuedHandles();
  if (self.get("cAppName").isNil() && self.get("cCmdLine").isNil()) {
    os::setStartError(EINVAL);
    return core::Value(false);
  }

  auto buffer = std::make_unique<CommandLineBuffer>();
  // A command line that does not fit fails the start like a failed creation: the flag
  // clean-up and the consumption of the environment still take place.
  const bool fits = writeCommandLine(self, *buffer);
  // Through the creation-flag properties, as a subclass may answer them itself.
  for (const FlagBit& flag : flagsUnknownTo(kThisPlatform)) self.set(flag.member, false);
  if (self.get("lCreateNewConsole").isTrue()) {
    for (const FlagBit& flag : kExcludedByNewConsole) self.set(flag.member, false);
  }
  const core::Value block = takeEnvironmentBlock(self);
  // An application's own _CreateProcess_ may fail without a reason: no earlier one shows then.
  os::setStartError(fits ? 0 : E2BIG);

  const bool created = fits && self.send("_CreateProcess_", self.get("cUser"), self.get("cPwd"), 0,
                                         buffer->address(), core::Value(), core::Value(),
                                         self.get("lInheritHandles"), self.get("dwCreationFlags"),
                                         block, self.get("cWorkDir"), self, core::ref(info))
                                   .isTrue();
  buffer.reset();
  if (!created) return core::Value(false);

  const core::Array fields = info.array();
  for (int i = 0; i < 4; ++i) self.set(kProcessMembers[i], fields.at(i + 1));
  ObjectState& state = stateOf(self);
  state.processHandle = fields.at(1).toInt();
  state.threadHandle = fields.at(2).toInt();
  state.child = os::childOf(state.processHandle);
  return core::Value(true);
}

core::Value start16(core::ObjectView self, core::Args& a) {
  const core::Value& program = a.get(1);
  if (core::EMPTY(program)) {
    os::setStartError(EINVAL);
    return core::Value(false);
  }
  std::string line = program.string();
  if (!core::EMPTY(a.get(2))) line += " " + a.get(2).string();
  self.set("cAppName", core::Value());
  self.set("cCmdLine", line);
  return self.send("Start");
}

core::Value cmd(core::ObjectView self, core::Args& a) {
  const int count = a.count();
  self.set("lForceOnFeedback", true);
  self.set("lForceOffFeedback", true);
  self.set("lDetachedProcess", false);
  self.set("cAppName", std::string(kCommandInterpreter));
  std::string line = self.get("cAppName").string();
  const core::Value& command = a.get(1);
  if (!core::EMPTY(command)) {
    line += count > 1 ? " /c \"" + command.string() + "\"" : " /c " + command.string();
  }
  for (int i = 2; i <= count; ++i) {
    if (a.get(i).isString()) line += " " + a.get(i).string();
  }
  self.set("cCmdLine", line);
  return core::Value();
}

}  // namespace procrun::methods
