// procrun: start and supervise child processes.
//
// The class functions return the registered class objects; create a runner with
// `procrun::TRUNPROCESS().send("new")` (or `new` with a user name and password to start the
// child under that user's logon). Handles are small integers: a process handle is a pidfd, the
// ends of the pipes from CreateInputPipe/CreateOutputPipe are file descriptors the caller reads,
// writes and closes. No handle the library keeps is ever 0, 1 or 2, even for a caller that runs
// with its standard streams closed.
//
// The program is named by the start of the command line. An unquoted name with blanks, such as
// cAppName or RUNPROC's cProgram "/opt/my tools/run", is looked for as the Windows search does:
// first up to the first blank (/opt/my), then joined with each further word and its blanks
// (/opt/my tools/run, ...); the shortest name that is a runnable file wins and the words after
// it are the arguments. Quote the name to take it as written.
//
// User name and password of the logon path are Windows-1252 texts, like every text here; they
// reach the account database and PAM as UTF-8.
#pragma once

#include <string>

#include <rigprobe/core/value.h>
#include <rigprobe/procrun/api.h>

namespace procrun {

// The class "_TRunProcess_base_": the 72-byte start-up record with its members. Defining the
// class raises std::bad_alloc only; a text member that finds no memory below 4 GiB raises an
// ErrorObject (GenCode::Os).
//
// Messages of "_TRunProcess_base_", the members of the 72-byte start-up record (each property reads
// with no argument and assigns with one):
//
// | message | arguments | result |
// |---|---|---|
// | lpDesktop, lpTitle, _lpAttributeList_ | an address, or 0 | the address stored |
// | cDesktop, cTitle | a text, or NIL | the text; assigning keeps a copy below 4 GiB and stores its address |
// | dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags | a numeric | the field |
// | wShowWindow | a numeric: one of the sw* values | the field |
// | hStdInput, hStdOutput, hStdError | a handle | the field |
// | _gwst_ | none (read only) | the address of the record itself, as the process-creation call receives it |
// | swHide, swShowNormal, swNormal, swShowMinimized, swShowMaximized, swMaximize, swShowNoActivate, swShow, swMinimize, swShowMinNoActive, swShowNA, swRestore, swShowDefault, swForceMinimize | none | the show-window number of that name |
// | lUseShowWindow, lUseSize, lUsePosition, lUseCountChars, lUseFillAttribute, lRunFullScreen, lForceOnFeedback, lForceOffFeedback, lUseStdHandles | a logical: sets or clears the flag in dwFlags | whether the flag is set |
PROCRUN_API core::Value _TRUNPROCESS_BASE_();
// The class "TRunProcess", derived from "_TRunProcess_base_". Defining the class raises
// std::bad_alloc only; its methods raise an ErrorObject (GenCode::Argument) for a member or
// argument of the wrong kind.
//
// Messages of "TRunProcess", besides those of _TRunProcess_base_:
//
// | message | arguments | result |
// |---|---|---|
// | init | cUserName, cPassword: start under that user's logon (new) | the object |
// | ResetEnv | lCopyCurrent: start from the caller's environment | the object |
// | SetEnv | cName, cValue (a numeric removes the name) | the object |
// | GetEnv | cName | the value stored for the name, or NIL |
// | Cmd | cCommand and further arguments: a command line for the command interpreter | NIL |
// | Start | none | true when the process was created (lastStartError tells why not) |
// | Start16 | cProgram, cArguments | false for an empty cProgram, else the result of Start |
// | Wait | nTimeout: milliseconds, NIL 0, -1 no limit | true when the child has ended, false after the time-out, NIL without a process |
// | GetExitCode | @lActive: true while the child runs | the exit code, 259 while the child runs; NIL without a process |
// | Kill | nExitCode (NIL: -1) | true when the child ended or had ended, false when it could not be ended; NIL without a process |
// | Release | none | the object, its handles closed |
// | GetExitCodeById | none | the exit code of dwProcessId, 259 while it runs; NIL without an id or when it cannot be asked |
// | lTestActiveById | none | true exactly when GetExitCodeById gives 259 |
// | KillById | nExitCode (NIL: -1) | true when ended, false when not; NIL without an id or when it cannot be opened |
// | _CreateProcess_ (class) | the record, the command line and the other arguments of a start | true when the process was created; a subclass may override it |
// | CreateInputPipe (class) | @hRead, @hWrite, nSize: the child reads hRead | true when the pipe was made |
// | CreateOutputPipe (class) | @hRead, @hWrite, nSize: the child writes hWrite | true when the pipe was made |
// | lCreateBreakawayFromJob, lCreateDefaultErrorMode, lCreateNewConsole, lCreateNewProcessGroup, lCreateNoWindow, lCreateProtectedProcess, lCreatePreserveCodeAuthzLevel, lCreateSeparateWowVdm, lCreateSharedWowVdm, lCreateSuspended, lCreateUnicodeEnvironment, lDebugOnlyThisProcess, lDebugProcess, lDetachedProcess, lExtendedStartupInfoPresent | a logical: sets or clears the creation flag in dwCreationFlags | whether the flag is set |
PROCRUN_API core::Value TRUNPROCESS();

// Runs a program (or, without one, a command of the command interpreter) in one call; true when
// the exit code read after the start is 0 or 259 (still running). Texts that are no strings, or
// an aEnvironment that is no array of {name, value} pairs, raise an ErrorObject
// (GenCode::Argument, GenCode::Bound for a short pair).
PROCRUN_API core::Value RUNPROC(const core::Value& cProgram = {}, const core::Value& cCommand = {},
                                const core::Value& cDirectory = {},
                                const core::Value& aEnvironment = {}, const core::Value& lWait = {},
                                const core::Value& lShow = {});

// Why a start failed: the operating system's error number (an errno value) and its text.
struct StartError {
  int code = 0;      // 0: no failure to tell (see lastStartError)
  std::string text;  // the system's text for code, e.g. "No such file or directory"; empty for 0
};

// The reason for the last start attempted on the calling thread by Start, Start16,
// _CreateProcess_ or RUNPROC. Read it right after one of them answered false: every attempt
// sets it, one that succeeds to 0. It is kept per thread, like errno, so that starts on other
// threads never overwrite it, and it outlives the runner object (RUNPROC's is gone on return).
// Failures found before any system call take the errno value that names them: EINVAL for a
// missing or invalid command line, refused creation flags or an unknown user, E2BIG for a
// command line that does not fit, ENOENT for no program, EACCES for a program that is no
// runnable file or a password that does not authenticate, EPERM for an account this process
// may not run as. A false RUNPROC after a start that succeeded (an exit code other than 0), and
// a Start whose overriding _CreateProcess_ failed without setting a reason, leave 0. Raises
// std::bad_alloc only (copying the text).
PROCRUN_API StartError lastStartError();

// Lets a child started with lCreateSuspended go on: hThread of its runner names it. Answers the
// previous suspend count (1 when the child was held and now runs, 0 when it was not held), or -1
// for a value that is no thread handle of a child started here. Raises nothing but an
// ErrorObject (GenCode::Overflow) for a floating hThread beyond the 64-bit range.
PROCRUN_API core::Value RESUMETHREAD(const core::Value& hThread = {});

// "0x" and six hexadecimal digits of a colour: an array {1, 2, 3} gives 0x030201, the colour
// number red + 256 * green + 65536 * blue of the same intensities 0x010203. An array shorter
// than three raises an ErrorObject (GenCode::Bound), an element that is no numeric
// GenCode::Argument; another kind of xColor gives "0x" alone.
PROCRUN_API core::Value COLOR2HEX(const core::Value& xColor = {});

}  // namespace procrun
