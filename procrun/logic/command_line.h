// Turning a command line into the argument vector of a child.
//
// The command line is read by the Windows rules, so that a line written for the Windows system
// reaches the child with the same arguments: blanks and tabs separate arguments, double quotes
// group, backslashes are literal unless they precede a double quote.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace procrun {

// The command interpreter that stands in for the Windows one.
inline constexpr std::string_view kCommandInterpreter = "/bin/sh";

// The arguments of a command line by the Windows rules; empty for a line of blanks.
std::vector<std::string> splitCommandLine(std::string_view line);

// Whether a name names a program that can be run.
using ProgramTest = std::function<bool(const std::string&)>;

// The arguments a child started with this command line receives.
//
// The program: an unquoted program name followed by blanks may be a path with blanks in it, as
// in /opt/my tools/run -x. As the Windows search does, the name is tried first up to the first
// blank, then joined with each following word (with the blanks as written) until `runnable`
// accepts one; the shortest runnable name wins, so /opt/my runs if it exists. A word holding a
// double quote ends the search. When no name is runnable the first word is the program (and the
// start fails). A quoted name is taken as it is.
//
// A line whose program is the command interpreter followed by its Windows switch (/c or /C)
// hands everything after the switch to the interpreter as one argument (after -c), as the
// Windows interpreter reads its own command line; any other line, "/bin/sh -c ..." included, is
// split by the Windows rules.
std::vector<std::string> childArguments(std::string_view line, const ProgramTest& runnable);

}  // namespace procrun
