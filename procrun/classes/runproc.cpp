// RUNPROC: run a program, or a command of the command interpreter, in one call.
#include <rigprobe/core/activation.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/core/text.h>
#include "logic/exit_code.h"
#include <rigprobe/procrun/procrun.h>

namespace procrun {

namespace {

core::Value withoutQuotes(const core::Value& text) {
  return core::STRTRAN(text, "\"", "");
}

}  // namespace

core::Value RUNPROC(const core::Value& cProgram, const core::Value& cCommand,
                    const core::Value& cDirectory, const core::Value& aEnvironment,
                    const core::Value& lWait, const core::Value& lShow) {
  core::Activation act("RUNPROC");
  core::Value result(-1);
  const core::Value proc = core::newObject(TRUNPROCESS());
  // Waiting is opt-in (NIL means no wait), while showing is opt-out (NIL means show).
  const bool wait = !lWait.isNil() && lWait.isTrue();
  const bool show = lShow.isNil() || lShow.isTrue();

  proc.set("lUseShowWindow", true);
  proc.set("wShowWindow", proc.get(show ? "swShow" : "swHide"));
  // A program name takes precedence; only when there is none does Cmd build a command-interpreter
  // line from cCommand.
  if (!core::EMPTY(cProgram)) {
    proc.set("cAppName", withoutQuotes(cProgram));
  } else if (!cCommand.isNil()) {
    proc.send("Cmd", cCommand);
  }
  if (!core::EMPTY(cDirectory)) proc.set("cWorkDir", withoutQuotes(cDirectory));
  // A non-empty cCommand also becomes the parameters, in both branches above.
  if (!core::EMPTY(cCommand)) proc.set("cParams", cCommand);

  // ResetEnv with true starts from the caller's environment. Each pair then sets a variable, or
  // removes it when its value is not a string.
  proc.send("ResetEnv", true);
  if (!aEnvironment.isNil()) {
    for (std::int64_t i = 1; i <= core::LEN(aEnvironment).toInt(); ++i) {
      const core::Array pair = aEnvironment.array().at(i).array();
      proc.send("SetEnv", pair.at(1), pair.at(2));
    }
  }

  if (proc.send("Start").isTrue()) {
    if (wait) proc.send("Wait", -1);
    // Without a wait the child may still be running, so the code read here can be kStillActive.
    result = proc.send("GetExitCode");
  }
  proc.send("Release");
  // True when the child exited with 0 or is still running; a failed start leaves -1, so the result
  // is false.
  return core::Value(result == core::Value(0) || result == core::Value(std::int64_t{kStillActive}));
}

}  // namespace procrun
