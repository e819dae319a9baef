// Supervising a started child: Wait, GetExitCode, Kill, Release and the operations by id.
#include <chrono>
#include <limits>

#include "classes/methods.h"
#include "classes/object_state.h"
#include "logic/env_dictionary.h"
#include "logic/exit_code.h"
#include "logic/wait_rules.h"

namespace procrun::methods {

namespace {

// The exit code a termination asks for: NIL asks for -1, which the child reports as 0xFFFFFFFF.
std::uint32_t requestedCode(const core::Value& v) {
  // Values outside 32 bits wrap: for example 4294967296 gives 0.
  return static_cast<std::uint32_t>(v.isNil() ? -1 : v.toInt());
}

// The id from dwProcessId. nullopt means no child was started (NIL or 0), so the operations by id
// answer NIL.
std::optional<pid_t> processIdOf(core::ObjectView self) {
  const core::Value id = self.get("dwProcessId");
  if (id.isNil() || (id.isNumeric() && id.toInt() == 0)) return std::nullopt;
  const std::int64_t pid = id.toInt();
  if (pid < 0 || pid > std::numeric_limits<pid_t>::max()) return -1;  // opens no process
  return static_cast<pid_t>(pid);
}

core::Value codeValue(std::optional<std::uint32_t> code) {
  return code ? core::Value(std::int64_t{*code}) : core::Value();
}

}  // namespace

std::optional<os::Handle> handleIn(const core::Value& member) {
  if (member.isNil()) return std::nullopt;
  // A value that is not a number still counts as a handle that was given, so callers try it and
  // fail instead of treating the member as empty.
  if (!member.isNumeric()) return -1;
  if (member.toInt() == 0) return std::nullopt;
  return member.toInt();
}

core::Value wait(core::ObjectView self, core::Args& a) {
  const auto begin = std::chrono::steady_clock::now();
  // NIL becomes a timeout of 0; every other reading of the timeout is left to waitForEnd.
  const std::int64_t timeout = a.get(1).isNil() ? 0 : a.get(1).toInt();
  const std::optional<os::Handle> handle = handleIn(self.get("hProcess"));
  if (!handle) return core::Value();
  // The child is held for the whole wait, so a Release meanwhile (on another thread) can neither
  // end the wait nor let it sleep on a descriptor that was closed or reused.
  const std::shared_ptr<os::Child> child = os::childOf(*handle);
  if (!child) return core::Value();
  return waitForEnd(
      timeout, [&](std::optional<std::chrono::milliseconds> limit) { return child->wait(limit); },
      [&] {
        // Elapsed time is counted from the method's entry, so the handle lookup also counts
        // against the timeout.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - begin)
            .count();
      });
}

core::Value getExitCode(core::ObjectView self, core::Args& a) {
  core::Value& active = a[1];
  // The by-reference flag is reset to NIL first, so it stays NIL whenever no exit code can be
  // read.
  active = core::Value();
  const std::optional<os::Handle> handle = handleIn(self.get("hProcess"));
  if (!handle) return core::Value();
  const std::shared_ptr<os::Child> child = os::childOf(*handle);
  const std::optional<std::uint32_t> code = child ? child->exitCode() : std::nullopt;
  if (code) active = *code == kStillActive;
  return codeValue(code);
}

core::Value kill(core::ObjectView self, core::Args& a) {
  const std::uint32_t code = requestedCode(a.get(1));
  const std::optional<os::Handle> handle = handleIn(self.get("hProcess"));
  if (!handle) return core::Value();
  // Going through send lets a subclass's Wait take part. A zero-time Wait that answers true means
  // the child has already ended, and Kill reports success without terminating anything.
  if (self.send("Wait", 0).isTrue()) return core::Value(true);
  const std::shared_ptr<os::Child> child = os::childOf(*handle);
  // False when the handle names no child or the termination fails.
  return core::Value(child && child->terminate(code));
}

core::Value release(core::ObjectView self, core::Args&) {
  const core::Value env = self.get("_env_");
  // This frees an environment dictionary that no start consumed.
  if (env.isNumeric()) {
    envdict::destroy(env.toInt());
    self.set("_env_", core::Value());
  }
  ObjectState& state = stateOf(self);
  for (const char* member : {"hProcess", "hThread"}) {
    // Each member's handle is closed. The state fields are cleared only for the handles that match
    // them, so the destructor and the next start do not close those handles again.
    if (const std::optional<os::Handle> handle = handleIn(self.get(member))) {
      os::closeHandle(*handle);
      if (*handle == state.processHandle) state.processHandle = 0;
      if (*handle == state.threadHandle) state.threadHandle = 0;
    }
    // The member is cleared even when it held nothing or held something other than a number.
    self.set(member, core::Value());
  }
  self.set("cDesktop", core::Value());
  self.set("cTitle", core::Value());
  return core::Value(self);
}

core::Value getExitCodeById(core::ObjectView self, core::Args&) {
  const std::optional<pid_t> pid = processIdOf(self);
  if (!pid) return core::Value();
  // The child of the last start goes along with the id; Release does not clear it, so it is still
  // passed after the handles are gone.
  return codeValue(os::exitCodeById(*pid, stateOf(self).child));
}

core::Value testActiveById(core::ObjectView self, core::Args&) {
  // True only when GetExitCodeById answers kStillActive; a NIL answer (no id) compares unequal and
  // gives false.
  return core::Value(self.send("GetExitCodeById") == core::Value(std::int64_t{kStillActive}));
}

core::Value killById(core::ObjectView self, core::Args& a) {
  const std::uint32_t code = requestedCode(a.get(1));
  const std::optional<pid_t> pid = processIdOf(self);
  if (!pid) return core::Value();
  const std::optional<bool> done = os::terminateById(*pid, code, stateOf(self).child);
  // nullopt from terminateById becomes NIL, which callers can tell apart from false.
  return done ? core::Value(*done) : core::Value();
}

}  // namespace procrun::methods
