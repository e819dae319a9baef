// Spawns the tool with its standard streams on files, so that nothing it writes can block it.
#include "tool_testing/run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

// The child gets the same environment as the test process.
extern char** environ;

namespace tool_testing {

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Outcome runTool(const std::string& program, const std::vector<std::string>& args,
                const std::string& input, const std::filesystem::path& dir) {
  const std::string in = (dir / "stdin").string();
  // The input file is complete and closed before the spawn, so the tool reads all of it and then
  // end of file.
  std::ofstream(in, std::ios::binary) << input;
  const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  // Truncation matters when dir is reused: output left by an earlier run in the same folder is
  // replaced, not mixed in.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  Outcome r;
  // If the spawn fails, status stays -1 from Outcome's default.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool ended by signal 9 reports 137; otherwise the status is its own exit code.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

}  // namespace tool_testing
