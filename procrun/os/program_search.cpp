/*
 * Lists the files a program name may stand for and tests them in order with stat and access, so a
 * caller learns whether the name would run and, if not, whether nothing was found or only files
 * that cannot run.
 */
#include "os/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace procrun::os {

std::vector<std::string> programFiles(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  if (program.empty()) return {};
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::vector<std::string> files;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty PATH entry, such as a leading, trailing or doubled colon, stands for the current
    // directory.
    files.push_back((dir.empty() ? std::string(".") : dir) + "/" + program);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return files;
}

bool isRunnableProgram(const std::string& program) {
  return runnableProgramError(program) == 0;
}

int runnableProgramError(const std::string& program) {
  int error = ENOENT;
  for (const std::string& file : programFiles(program)) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) continue;
    if (S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0) return 0;
    // Once any candidate exists, ENOENT can no longer be returned, though a later runnable
    // candidate still yields 0.
    error = EACCES;
  }
  return error;
}

}  // namespace procrun::os
