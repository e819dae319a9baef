/*
 * Tests the file helpers inside a fresh temporary folder per test, covering existence checks,
 * folder creation, erasing, the working directory, temporary names and exclusive creation.
 * ScopedEnv sets or removes an environment variable and restores its old state when destroyed.
 * modeOf reads permission bits through lstat, so a link's own mode would be seen. Many cases pass
 * paths that hold a zero byte, which each function must treat as naming no file instead of acting
 * on the text before that byte.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/core/files.h>

using namespace core;
namespace fs = std::filesystem;

namespace {

// An environment variable set (or removed) for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied before any change so the destructor can restore it; std::nullopt
  // removes the variable.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that was unset before is removed again, not set to an empty text.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Points at the caller's text, which must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

unsigned modeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  // Masks to permission, setuid, setgid and sticky bits, so results compare directly with 0700 or
  // 0600.
  return st.st_mode & 07777;
}

class FileFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "core-files-XXXXXX").string();
    // mkdtemp fills in the six X characters in place; a null result fails SetUp before dir is set.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return dir + "/" + name; }
  // Creates or truncates the file with content and returns its full path.
  std::string makeFile(const std::string& name, const std::string& content = "") const {
    std::ofstream(path(name)) << content;
    return path(name);
  }

  std::string dir;
};

}  // namespace

TEST_F(FileFunctions, ExistsTellsFilesFromDirectories) {
  const std::string file = makeFile("f.txt");
  fs::create_directory(path("sub"));
  fs::create_symlink(path("sub"), path("linked"));
  struct Case {
    std::string path;
    Value attr;
    bool exists;
  } cases[] = {{file, Value(), true},
               {file, "D", false},
               {path("sub"), Value(), false},
               {path("sub"), "D", true},
               {path("sub"), "d", true},
               {path("linked"), "D", true},
               {path("missing"), Value(), false},
               {path("missing"), "D", false},
               // A zero byte ends the name the system sees: such a path names no file.
               {path("sub") + std::string(1, '\0') + "x", "D", false},
               {file + std::string(1, '\0') + "x", Value(), false}};
  // Without D a folder does not count; with D a file does not; either letter case works, and a
  // link to a folder counts as a folder.
  for (const auto& c : cases) {
    EXPECT_EQ(FEXISTS(c.path, c.attr), c.exists) << c.path << " " << VAR2CHAR(c.attr).str();
  }
}

TEST_F(FileFunctions, CreateDirMakesOnePrivateLevel) {
  // The new folder is expected to have mode 0700; CREATEDIR makes one level only, so a missing
  // parent fails and creates nothing.
  EXPECT_TRUE(CREATEDIR(path("new")));
  EXPECT_EQ(modeOf(path("new")), 0700u);
  EXPECT_FALSE(CREATEDIR(path("new")));  // exists already
  EXPECT_FALSE(CREATEDIR(path("a/b")));  // parent missing
  EXPECT_FALSE(fs::exists(path("a")));
  EXPECT_FALSE(CREATEDIR(path("c") + std::string(1, '\0') + "d"));
  EXPECT_FALSE(fs::exists(path("c")));
}

TEST_F(FileFunctions, EraseRemovesFilesOnly) {
  const std::string file = makeFile("f.txt"), target = makeFile("target.txt", "keep");
  fs::create_directory(path("sub"));
  fs::create_symlink(target, path("link"));
  // FERASE gives 0 on success and -1 on failure; erasing the same file twice or erasing a folder
  // both give -1.
  EXPECT_EQ(FERASE(file + std::string(1, '\0') + ".bak").toInt(), -1);  // names no file
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(FERASE(file).toInt(), 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(FERASE(file).toInt(), -1);
  EXPECT_EQ(FERASE(path("sub")).toInt(), -1);
  EXPECT_TRUE(fs::is_directory(path("sub")));
  // Erasing a link removes the link itself and leaves the file it points to.
  EXPECT_EQ(FERASE(path("link")).toInt(), 0);  // the link goes, its target stays
  EXPECT_TRUE(fs::exists(target));
}

// A zero byte ends the name the system sees; a path holding one names no file, so none of these
// may act on the part before it.
TEST_F(FileFunctions, APathWithAZeroByteNamesNoFile) {
  const std::string file = makeFile("f.txt");
  fs::create_directory(path("sub"));
  const auto cut = [](const std::string& p) { return p + std::string(1, '\0') + "x"; };
  EXPECT_FALSE(FEXISTS(cut(file)));
  EXPECT_FALSE(FEXISTS(cut(path("sub")), "D"));
  EXPECT_FALSE(CREATEDIR(cut(path("new"))));
  EXPECT_FALSE(fs::exists(path("new")));
  EXPECT_EQ(FERASE(cut(file)).toInt(), -1);
  EXPECT_TRUE(fs::exists(file));
  // TEMPFILE reports failure as an empty text, whether the zero byte sits in the folder or in the
  // extension, and the folder stays empty.
  EXPECT_EQ(TEMPFILE(cut(path("sub")), "zvo").str(), "");
  EXPECT_EQ(TEMPFILE(path("sub"), cut("zvo")).str(), "");
  EXPECT_TRUE(fs::is_empty(path("sub")));
}

TEST_F(FileFunctions, CurDirIsTheAbsoluteWorkingDirectory) {
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const std::string now(CURDIR().str());
  fs::current_path(before);
  // canonical resolves links and dots, matching the absolute path CURDIR must give.
  EXPECT_EQ(now, fs::canonical(dir).string());
}

TEST_F(FileFunctions, UserTempDirPrefersTempThenTmpdir) {
  struct Case {
    std::optional<std::string> temp, tmpdir;
    std::string expected;
  } cases[] = {{"/a/temp", "/a/tmpdir", "/a/temp"},
               {std::nullopt, "/a/tmpdir", "/a/tmpdir"},
               {"", "/a/tmpdir", "/a/tmpdir"},  // set but empty counts as unset
               {std::nullopt, std::nullopt, "/tmp"}};
  for (const auto& c : cases) {
    // Both variables are replaced for each case and restored when the loop body ends; an empty
    // TEMP is skipped like an unset one, and with neither set "/tmp" is used.
    ScopedEnv temp("TEMP", c.temp), tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(userTempDir(), c.expected);
  }
}

TEST_F(FileFunctions, TempFileIsNewPrivateAndUnpredictable) {
  // Two calls in a row must give different names, each in the given folder, with the given
  // extension and a stem of at least 12 characters.
  const std::string a(TEMPFILE(dir, "zvo").str()), b(TEMPFILE(dir, "zvo").str());
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(fs::path(a).parent_path(), fs::path(dir));
  EXPECT_EQ(fs::path(a).extension(), ".zvo");
  EXPECT_GE(fs::path(a).stem().string().size(), 12u);
  // symlink_status ensures the created path is a regular file, not a link; it must be empty and
  // readable and writable by the owner only.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(a)));
  EXPECT_EQ(fs::file_size(a), 0u);
  EXPECT_EQ(modeOf(a), 0600u);
  // A trailing slash on the folder still puts the file directly in it, and without an extension
  // argument the name has none.
  EXPECT_EQ(fs::path(TEMPFILE(dir + "/").str()).parent_path(), fs::path(dir));
  EXPECT_EQ(fs::path(TEMPFILE(dir).str()).extension(), "");
}

TEST_F(FileFunctions, TempFileDefaultsToTheUserTempDir) {
  ScopedEnv temp("TEMP", dir);
  // A NIL folder falls back to the user temp folder, which TEMP points at the fixture folder here.
  const std::string made(TEMPFILE(Value(), "tmp").str());
  EXPECT_EQ(fs::path(made).parent_path(), fs::path(dir));
}

TEST_F(FileFunctions, TempFileFailsVisibly) {
  // Each failure gives an empty text, and the final check shows that none of them leaves a file
  // behind.
  EXPECT_EQ(TEMPFILE(path("missing"), "zvo").str(), "");
  EXPECT_EQ(TEMPFILE("/proc", "zvo").str(), "");                 // refuses new files, even for root
  EXPECT_EQ(TEMPFILE(dir, "x/../../escape").str(), "");          // the name stays inside the folder
  EXPECT_EQ(TEMPFILE(dir, std::string("zvo\0x", 5)).str(), "");  // the name it gave would differ
  EXPECT_EQ(TEMPFILE(dir + std::string(1, '\0') + "/sub", "zvo").str(), "");
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(FileFunctions, CreateExclusiveNeverGoesThroughALink) {
  const std::string target = makeFile("target.txt", "keep");
  fs::create_symlink(target, path("planted"));
  fs::create_symlink(path("nowhere.txt"), path("dangling"));
  // An existing name fails whether it is a link to a file, a link to nothing or a plain file; the
  // target keeps its text and the dangling link's destination is never created.
  EXPECT_FALSE(createExclusive(path("planted")));
  EXPECT_FALSE(createExclusive(path("dangling")));
  EXPECT_FALSE(createExclusive(target));
  std::string content;
  std::getline(std::ifstream(target), content);
  EXPECT_EQ(content, "keep");
  EXPECT_FALSE(fs::exists(path("nowhere.txt")));
  // A fresh name succeeds and gets owner-only mode 0600.
  EXPECT_TRUE(createExclusive(path("fresh")));
  EXPECT_EQ(modeOf(path("fresh")), 0600u);
}
