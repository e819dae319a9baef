// The fixture of the tests that touch the temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <rigprobe/core/app.h>
#include <rigprobe/core/core.h>

// Each test runs in a folder of its own as working directory, with the variables that steer
// the temporary directory and the application's main form restored afterwards.
class TempPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zvtemp-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = std::filesystem::canonical(pattern).string();
    cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    for (const char* name : {"TEMP", "TMPDIR", "ZVDEV"}) {
      const char* value = std::getenv(name);
      savedEnv_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    setEnv("ZVDEV", "1");  // the application folder goes below the test's own folder
    savedForm_ = core::GETAPPLICATION().get("mainForm");
  }

  void TearDown() override {
    core::GETAPPLICATION().set("mainForm", savedForm_);
    for (const auto& [name, value] : savedEnv_) setEnv(name.c_str(), value);
    std::filesystem::current_path(cwd_);
    std::filesystem::remove_all(dir);
  }

  static void setEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }

  std::string dir;

 private:
  std::filesystem::path cwd_;
  std::map<std::string, std::optional<std::string>> savedEnv_;
  core::Value savedForm_;
};
