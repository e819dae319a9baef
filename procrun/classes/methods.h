// The methods of "TRunProcess", one group per file.
#pragma once

#include <optional>

#include <rigprobe/core/value.h>
#include "os/processes.h"

namespace procrun::methods {

// start.cpp
core::Value init(core::ObjectView self, core::Args& a);
core::Value start(core::ObjectView self, core::Args& a);
core::Value start16(core::ObjectView self, core::Args& a);
core::Value cmd(core::ObjectView self, core::Args& a);

// create_process.cpp (class method)
core::Value createProcess(core::ObjectView cls, core::Args& a);

// environment.cpp
core::Value resetEnv(core::ObjectView self, core::Args& a);
core::Value setEnv(core::ObjectView self, core::Args& a);
core::Value getEnv(core::ObjectView self, core::Args& a);
// The block a start passes for the `_env_` member: a string, or 0 for none. A dictionary is
// consumed: destroyed, and `_env_` set to NIL.
core::Value takeEnvironmentBlock(core::ObjectView self);

// supervision.cpp
core::Value wait(core::ObjectView self, core::Args& a);
core::Value getExitCode(core::ObjectView self, core::Args& a);
core::Value kill(core::ObjectView self, core::Args& a);
core::Value release(core::ObjectView self, core::Args& a);
core::Value getExitCodeById(core::ObjectView self, core::Args& a);
core::Value testActiveById(core::ObjectView self, core::Args& a);
core::Value killById(core::ObjectView self, core::Args& a);

// pipes.cpp (class methods)
core::Value createInputPipe(core::ObjectView cls, core::Args& a);
core::Value createOutputPipe(core::ObjectView cls, core::Args& a);

// The handle a member holds; nullopt when it is empty (NIL or 0). A value that is not a number
// yields -1, which names no handle.
std::optional<os::Handle> handleIn(const core::Value& member);

}  // namespace procrun::methods
