// procrun: start and supervise child processes.
//
// The class functions return the registered class objects; create a runner with
// `procrun::TRUNPROCESS().send("new")` (or `new` with a user name and password to start the
// child under that user's logon). Handles are small integers: a process handle is a pidfd, the
// ends of the pipes from CreateInputPipe/CreateOutputPipe are file descriptors the caller reads,
// writes and closes.
#pragma once

#include "core/value.h"
#include "procrun/api.h"

namespace procrun {

// The class "_TRunProcess_base_": the 72-byte start-up record with its members.
PROCRUN_API core::Value _TRUNPROCESS_BASE_();
// The class "TRunProcess", derived from "_TRunProcess_base_".
PROCRUN_API core::Value TRUNPROCESS();

// Runs a program (or, without one, a command of the command interpreter) in one call; true when
// the exit code read after the start is 0 or 259 (still running).
PROCRUN_API core::Value RUNPROC(const core::Value& cProgram = {}, const core::Value& cCommand = {},
                                const core::Value& cDirectory = {},
                                const core::Value& aEnvironment = {}, const core::Value& lWait = {},
                                const core::Value& lShow = {});

// "0x" and six hexadecimal digits of a colour: an array {1, 2, 3} gives 0x030201, the colour
// number red + 256 * green + 65536 * blue of the same intensities 0x010203.
PROCRUN_API core::Value COLOR2HEX(const core::Value& xColor = {});

}  // namespace procrun
