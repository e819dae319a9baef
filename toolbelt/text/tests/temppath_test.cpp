/*
 * Tests the ZVTEMP class's path methods, sent by name through zvTemp, and CURPATHTEMP. PathName
 * needs no fixture. The other tests run under TempPaths, which moves into a fresh folder, sets
 * ZVDEV to 1 and saves TEMP, TMPDIR and the main form, so each test may change them freely. With
 * ZVDEV set, the application folder expected everywhere is "kqtemp" below that folder. The tests
 * check that appTemp and appTempFile only compute names, while getRootTemp and getTempPath make
 * sure the folder they answer exists.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include <rigprobe/core/app.h>
#include <rigprobe/core/core.h>
#include <rigprobe/core/tools.h>
#include "temp_paths_fixture.h"
#include <rigprobe/toolbelt/temppath.h>

using core::Value;
namespace fs = std::filesystem;

namespace {

// The argument defaults to NIL, so a method that takes nothing is sent the same way as one that
// takes a value.
Value zvTemp(const char* method, const Value& arg = Value()) {
  return toolbelt::ZVTEMP().send(method, arg);
}

// Copies the Value's text into an owned std::string, so EXPECT_EQ compares contents and the
// failure output prints them.
std::string str(const Value& v) {
  return std::string(v.str());
}

// A form whose userTempPath answers what the test put into it.
Value formClass() {
  // xUserPath holds whatever a case stores, and userTempPath returns it untouched, so the test
  // decides the form's answer, NIL and the empty string included.
  return core::defineClass("TempPathTestForm", [](core::ClassBuilder& c) {
    c.var("xUserPath");
    c.method("userTempPath",
             [](core::ObjectView self, core::Args&) { return self.get("xUserPath"); });
  });
}

}  // namespace

TEST(TempPathNames, PathNameIsTheDirectoryPart) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {{"/Opt/App/Prog", "/Opt/App/"},
               {"Prog.exe", ""},
               {"/", "/"},
               {"/a/b/", "/a/b/"},
               {"a/b", "a/"},
               {"", ""}};
  // PathName keeps everything up to and including the last slash: "a/b" gives "a/", a name without
  // a slash gives "" and "/" stays "/". The streamed path names the failing case.
  for (const auto& c : cases) EXPECT_EQ(str(zvTemp("PathName", c.path)), c.expected) << c.path;
}

TEST_F(TempPaths, AppTempBelowTheCurrentDirectoryWithZvdev) {
  // With ZVDEV set, the folder is "kqtemp" in the current directory, and passing true adds the
  // trailing slash.
  EXPECT_EQ(str(zvTemp("appTemp")), path("kqtemp"));
  EXPECT_EQ(str(zvTemp("appTemp", true)), path("kqtemp/"));
  EXPECT_EQ(str(toolbelt::CURPATHTEMP()), dir);
  // The answer follows the directory change, so the current directory is read on each call. At "/"
  // the join gives "/kqtemp" without a doubled slash.
  fs::current_path("/");
  EXPECT_EQ(str(zvTemp("appTemp")), "/kqtemp");
  EXPECT_EQ(str(toolbelt::CURPATHTEMP()), "/");
  EXPECT_FALSE(fs::exists(path("kqtemp")));  // nothing is created
}

TEST_F(TempPaths, AppTempBesideTheProgramWithoutZvdev) {
  // Without ZVDEV, the folder is the directory part of APPNAME(true) with "kqtemp" appended.
  const std::string besideProgram = str(zvTemp("PathName", core::APPNAME(true))) + "kqtemp";
  // Both an unset and an empty ZVDEV count as absent.
  for (const std::optional<std::string>& zvdev : {std::optional<std::string>(), {""}}) {
    setEnv("ZVDEV", zvdev);
    EXPECT_EQ(str(zvTemp("appTemp")), besideProgram);
  }
}

TEST_F(TempPaths, AppTempFileGluesAUuidToTheFolderName) {
  // The UUID is glued straight onto "kqtemp" with no slash between them, so the file sits beside
  // the folder rather than in it. Two calls must give different names.
  const std::string a = str(zvTemp("appTempFile", "tmp")), b = str(zvTemp("appTempFile", "tmp"));
  const std::regex form(path("kqtemp") + "[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.tmp");
  EXPECT_TRUE(std::regex_match(a, form)) << a;
  EXPECT_NE(a, b);
  // 36 is the length of the UUID alone, so a missing extension adds no dot.
  EXPECT_EQ(str(zvTemp("appTempFile")).size(), path("kqtemp").size() + 36);  // no extension
  EXPECT_FALSE(fs::exists(a));
}

TEST_F(TempPaths, EnvTempFollowsTempThenTmpdir) {
  // TEMP wins when set. With TEMP and TMPDIR both unset the answer is "/tmp".
  setEnv("TEMP", "/Some/Temp");
  EXPECT_EQ(str(zvTemp("envTemp")), "/Some/Temp");
  setEnv("TEMP", std::nullopt);
  setEnv("TMPDIR", std::nullopt);
  EXPECT_EQ(str(zvTemp("envTemp")), "/tmp");
}

TEST_F(TempPaths, RootTempIsTempOnlyWhenFilesCanBeMadeThere) {
  // Each case sets both variables, unset ones included, so no value carries over from the case
  // before.
  fs::create_directories(path("Mixed/Case"));
  std::ofstream(path("file.txt")) << "x";
  struct Case {
    const char* why;
    std::optional<std::string> temp, tmpdir;
    std::string expected;
  } cases[] = {
      {"writable, case kept, trailing slash dropped", path("Mixed/Case/"), {}, path("Mixed/Case")},
      {"missing but creatable", path("New"), {}, path("New")},
      {"TMPDIR when TEMP is unset", {}, path("Mixed"), path("Mixed")},
      {"refuses files", "/proc", {}, path("kqtemp")},
      {"a file, not a folder", path("file.txt"), {}, path("kqtemp")},
      {"not creatable", path("missing/deeper"), {}, path("kqtemp")},
  };
  // Every expected folder must exist afterwards: "New" is created, and so is the "kqtemp" fallback
  // used when TEMP is /proc, a file or a path whose parent is missing.
  for (const auto& c : cases) {
    setEnv("TEMP", c.temp);
    setEnv("TMPDIR", c.tmpdir);
    EXPECT_EQ(str(zvTemp("getRootTemp")), c.expected) << c.why;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.why;
  }
  EXPECT_TRUE(fs::is_empty(path("Mixed/Case")));  // the probe file never stays
  EXPECT_TRUE(fs::is_empty(path("New")));
  // The folder made for TEMP must get mode 0700, checked on the permission bits only.
  struct stat st;
  ASSERT_EQ(::stat(path("New").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// With ZVDEV unset and TEMP unusable, the fallback is the folder beside the program. It is removed
// afterwards only when this test created it.
TEST_F(TempPaths, RootTempBesideTheProgram) {
  setEnv("ZVDEV", std::nullopt);
  setEnv("TEMP", "/proc");
  const std::string expected = str(zvTemp("appTemp"));
  const bool existed = fs::exists(expected);
  EXPECT_EQ(str(zvTemp("getRootTemp")), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  if (!existed) fs::remove(expected);
}

TEST_F(TempPaths, TempPathPrefersTheMainFormsUserPath) {
  setEnv("TEMP", "/proc");  // the root falls back to the application folder
  // The one form object serves the first three cases, and each case overwrites its xUserPath.
  const Value form = core::newObject(formClass());
  struct Case {
    Value mainForm, userPath;
    std::string expected;
  } cases[] = {
      {form, "/Home/User/Temp/", "/Home/User/Temp/"},  // exactly as the form gives it
      {form, "", path("kqtemp")},
      {form, Value(), path("kqtemp")},
      {Value(), Value(), path("kqtemp")},
      {core::newObject(core::DATAOBJECT()), Value(), path("kqtemp")},  // no such method
  };
  // "kqtemp" is removed before each call, so finding it afterwards shows that this call created
  // it. An empty or NIL user path, no main form, or a form without userTempPath all fall back to
  // the root.
  for (const auto& c : cases) {
    form.set("xUserPath", c.userPath);
    core::GETAPPLICATION().set("mainForm", c.mainForm);
    fs::remove_all(path("kqtemp"));
    EXPECT_EQ(str(zvTemp("getTempPath")), c.expected) << c.expected;
    EXPECT_TRUE(fs::is_directory(path("kqtemp")));  // the root is ensured on every call
  }
}
