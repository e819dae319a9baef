// A folder of its own for a test of a tool.
#pragma once

#include <filesystem>
#include <string>

namespace tool_testing {

// A fresh folder under the test's temporary directory, removed with its content at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A file of the given bytes in the folder; returns its path.
  std::string file(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace tool_testing
