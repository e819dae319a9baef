// The diagnostics services that the facades use and that stay inside the library.
#pragma once

#include <rigprobe/core/value.h>

namespace jsonkit {

// The class object of "_zvTimeStamp": one point in time as a stamp number YYYYMMDD followed by
// the hundredths of a second since midnight in 7 digits; 14-digit (YYYYMMDDHHMMSS) and 12-digit
// (YYYYMMDDHHMM) stamps given from outside are understood too.
core::Value _ZVTIMESTAMP();

// The class object of "_zvDebugCommons", whose class method getCallStack renders the calling
// thread's activations: one line "NAME(line)" per activation from its caller outwards, each
// preceded by CR LF.
core::Value _ZVDEBUGCOMMONS();

// The application's main form (the application object's mainForm), NIL when there is none.
core::Value _ZVMAINAPP();

}  // namespace jsonkit
