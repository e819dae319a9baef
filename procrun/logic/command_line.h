// Turning a command line into the argument vector of a child.
//
// The command line is read by the Windows rules, so that a line written for the Windows system
// reaches the child with the same arguments: blanks and tabs separate arguments, double quotes
// group, backslashes are literal unless they precede a double quote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace procrun {

// The command interpreter that stands in for the Windows one.
inline constexpr std::string_view kCommandInterpreter = "/bin/sh";

// The arguments of a command line by the Windows rules; empty for a line of blanks.
std::vector<std::string> splitCommandLine(std::string_view line);

// The arguments a child started with this command line receives. A line that starts with the
// command interpreter and its Windows switch (/c or /C) hands everything after the switch to the
// interpreter as one argument (after -c), as the Windows interpreter reads its own command line;
// any other line, "/bin/sh -c ..." included, is split by the Windows rules.
std::vector<std::string> childArguments(std::string_view line);

}  // namespace procrun
