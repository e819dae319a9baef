// The class "TRunProcess": members, creation-flag properties and the method table.
#include "classes/methods.h"
#include <rigprobe/core/klass.h>
#include "logic/creation_flags.h"
#include <rigprobe/procrun/procrun.h>

namespace procrun {

namespace {

// These members are declared on each TRunProcess in this order by the loop below. dwCreationFlags
// is the word that every creation-flag property reads and writes.
constexpr const char* kMembers[] = {
    "hProcess", "hThread", "dwProcessId",     "dwThreadId",      "cCmdLine", "cAppName",
    "cWorkDir", "cParams", "dwCreationFlags", "lInheritHandles", "_env_",    "lBatFile",
    "cUser",    "cPwd",
};

// A creation flag: no argument reads the bit, one argument sets or clears it and yields the
// logical assigned.
core::MethodFn creationFlag(std::uint32_t bit) {
  return [bit](core::ObjectView self, core::Args& a) -> core::Value {
    const std::int64_t flags = self.get("dwCreationFlags").toInt();
    // a[1] is the first argument. Reading with flags 0x14 and bit 0x4 gives true.
    if (a.count() == 0) return core::Value((flags & bit) != 0);
    const bool on = a[1].logical();
    // The bit is widened to 64 bits before ~, so clearing it keeps the bits above 32; a 32-bit
    // mask would clear them too.
    self.set("dwCreationFlags", on ? (flags | bit) : (flags & ~static_cast<std::int64_t>(bit)));
    return core::Value(on);
  };
}

core::Value initClass(core::ObjectView cls, core::Args&) {
  return core::Value(cls);
}

}  // namespace

core::Value TRUNPROCESS() {
  return core::defineClass("TRunProcess", [](core::ClassBuilder& c) {
    // The base class supplies the start-up record members, so a runner answers the messages of
    // both classes.
    c.superclass(_TRUNPROCESS_BASE_());
    for (const char* member : kMembers) c.var(member);
    // Each property captures its own bit from kCreationFlags.
    for (const FlagBit& flag : kCreationFlags) c.property(flag.member, creationFlag(flag.bit));

    // These are registered on the class object, while the methods from init on are sent to each
    // runner.
    c.classMethod("initclass", initClass);
    c.classMethod("_CreateProcess_", methods::createProcess);
    c.classMethod("CreateInputPipe", methods::createInputPipe);
    c.classMethod("CreateOutputPipe", methods::createOutputPipe);

    c.method("init", methods::init);
    c.method("ResetEnv", methods::resetEnv);
    c.method("SetEnv", methods::setEnv);
    c.method("GetEnv", methods::getEnv);
    c.method("Cmd", methods::cmd);
    c.method("Start", methods::start);
    c.method("Start16", methods::start16);
    c.method("Wait", methods::wait);
    c.method("GetExitCode", methods::getExitCode);
    c.method("Kill", methods::kill);
    c.method("Release", methods::release);
    c.method("GetExitCodeById", methods::getExitCodeById);
    c.method("lTestActiveById", methods::testActiveById);
    c.method("KillById", methods::killById);
  });
}

}  // namespace procrun
