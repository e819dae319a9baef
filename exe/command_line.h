// The program's command line: without arguments rigprobe opens the dialog; it also answers
// --help and --version, and refuses anything else before any window or setting is touched.
#pragma once

#include <optional>
#include <ostream>

namespace rigprobe {

// Exit status for a command line the program does not understand.
inline constexpr int kUsageError = 2;

// Reads argv. Returns the exit status when the program is to end here (after printing usage or
// version on out, or naming an unknown argument on err); nothing when it is to open the dialog.
std::optional<int> handleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err);

}  // namespace rigprobe
