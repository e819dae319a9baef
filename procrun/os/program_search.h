// Finding the file of a program as posix_spawnp and execvp do: a name with a slash is that file,
// any other name is looked for in the directories of the caller's PATH.
#pragma once

#include <string>
#include <vector>

namespace procrun::os {

// The files to try for the program, in order.
std::vector<std::string> programFiles(const std::string& program);

// Whether one of those files is a regular file this process may execute.
bool isRunnableProgram(const std::string& program);
// Why it is not: ENOENT when no candidate file exists, EACCES when one exists but is no runnable
// regular file; 0 when it is runnable.
int runnableProgramError(const std::string& program);

}  // namespace procrun::os
