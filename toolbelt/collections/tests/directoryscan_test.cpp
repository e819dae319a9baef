/*
 * Tests the folder-reading messages of ooArrayService and the ISDIRECTORY function against real
 * files in a temporary tree. The ScanTree fixture makes a fresh folder with mkdtemp and has
 * helpers to create files and folders and to build full paths; TearDown removes the tree.
 * directorySub appends the full path of every file below a start folder. It follows symlinks to
 * folders and stops only at real loops. directory appends one entry array per listing match, name
 * first and size second, leaving out names that match the exclude patterns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/arrayservice.h>

using namespace core;
namespace fs = std::filesystem;

namespace {

// A fresh folder under the temporary directory, removed with everything in it afterwards.
class ScanTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so it needs a writable
    // buffer; it returns nullptr on failure.
    std::string pattern = (fs::temp_directory_path() / "scan-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  // remove_all removes symlinks themselves without following them, so only this tree is deleted.
  void TearDown() override { fs::remove_all(root_); }

  // Missing parent folders are made first, so file("s/t/f3") works in one call. The default
  // content is one byte.
  void file(const std::string& relative, const std::string& content = "x") {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << content;
  }
  void folder(const std::string& relative) { fs::create_directories(root_ / relative); }
  // With no argument this returns the root; otherwise it returns the root joined with the relative
  // path, the same form directorySub reports.
  std::string path(const std::string& relative = "") const {
    return relative.empty() ? root_.string() : (root_ / relative).string();
  }

  static Value newService() { return newObject(toolbelt::OOARRAYSERVICE()); }
  static std::vector<std::string> strings(const Value& array) {
    std::vector<std::string> out;
    for (const Value& v : array.array()) out.push_back(v.string());
    return out;
  }
  static std::vector<std::string> names(const Value& entries) {
    std::vector<std::string> out;
    // Each directory entry is an array whose first element is the name.
    for (const Value& e : entries.array()) out.push_back(e.array().at(1).string());
    return out;
  }

  fs::path root_;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(ScanTree, DirectorySubAppendsEveryFileDepthFirstInListingOrder) {
  file("f1");
  file("s/f2");
  file("s/t/f3");
  folder("empty");
  file("z");
  Value list = newService();
  list.send("add", "before");
  // The existing element and recno 0 check that directorySub appends after it and leaves the
  // cursor where it was.
  list.set("recno", 0);
  Value result = list.send("directorySub", path());
  EXPECT_TRUE(result.array().same(list.get("aData").array()));
  // Files come depth first: f1, then s/f2 before s/t/f3, then z. The empty folder adds nothing.
  EXPECT_EQ(strings(result),
            (Strings{"before", path("f1"), path("s/f2"), path("s/t/f3"), path("z")}));
  EXPECT_EQ(list.get("recno"), Value(0));
}

TEST_F(ScanTree, DirectorySubOfAMissingOrEmptyFolderAppendsNothing) {
  folder("empty");
  Value list = newService();
  // A missing start, even several levels deep, appends nothing instead of failing.
  for (const std::string& start : {path("empty"), path("missing"), path("missing/deeper")}) {
    EXPECT_EQ(list.send("directorySub", start).array().size(), 0u) << start;
  }
}

// Only a folder that is one of its own ancestors on the path being walked ends the descent; a
// folder reached by two ways is listed under both.
TEST_F(ScanTree, DirectorySubStopsOnlyAtRealLoops) {
  file("a/f1");
  file("b/f2");
  // a/up leads to the root, an ancestor on the walk, so it is not entered. b/b2 is b itself.
  // b/loop reaches a a second way and is walked, adding b/loop/f1. The file symlink is listed like
  // a plain file.
  fs::create_directory_symlink("..", root_ / "a/up");           // leads back to the start
  fs::create_directory_symlink(root_ / "a", root_ / "b/loop");  // another way into a
  fs::create_directory_symlink(".", root_ / "b/b2");            // b itself
  fs::create_symlink(root_ / "b/f2", root_ / "b/link-to-file");
  Value list = newService();
  const Strings found = strings(list.send("directorySub", path()));
  EXPECT_EQ(found,
            (Strings{path("a/f1"), path("b/f2"), path("b/link-to-file"), path("b/loop/f1")}));
}

TEST_F(ScanTree, DirectorySubListsAFolderUnderEveryName) {
  file("z/zf");
  fs::create_directory_symlink("z", root_ / "alias");
  Value list = newService();
  // The folder is listed under both names: once through the alias and once as z.
  EXPECT_EQ(strings(list.send("directorySub", path())), (Strings{path("alias/zf"), path("z/zf")}));
}

TEST_F(ScanTree, DirectoryAppendsTheListingLessExcludedNames) {
  file("keep.txt", "12345");
  file("drop.TMP");
  file("Thumbs.db");
  folder("sub");
  Value list = newService();
  list.send("add", "first");
  list.set("recno", 1);
  // The patterns match regardless of case, so Thumbs.db and drop.TMP are dropped. Without "D" the
  // folder sub is left out too. That leaves "first" plus one entry, keep.txt, with size 5.
  const Value exclude(Array{"thumbs.db", "*.tmp"});
  Value result = list.send("directory", path() + "/*.*", Value(), exclude);
  EXPECT_EQ(result.array().size(), 2u);
  const Value entry = result.array().at(2);
  EXPECT_EQ(entry.array().at(1), Value("keep.txt"));
  EXPECT_EQ(entry.array().at(2), Value(5));
  EXPECT_EQ(list.get("recno"), Value(1));

  // With "D", folders and the . and .. entries are listed too, and an empty exclude list acts like
  // NIL. The second call appends the same listing again instead of replacing the first.
  for (const Value& none : {Value(), Value(Array{})}) {
    Value all = newService();
    all.send("directory", path() + "/*.*", "D", none);
    all.send("directory", path() + "/*.*", "D", none);
    EXPECT_EQ(names(all.get("aData")),
              (Strings{".", "..", "Thumbs.db", "drop.TMP", "keep.txt", "sub", ".", "..",
                       "Thumbs.db", "drop.TMP", "keep.txt", "sub"}));
  }
}

TEST(DirectoryScan, ExcludedItemPatterns) {
  struct Case {
    const char* name;
    Array patterns;
    const char* file;
    bool excluded;
  } cases[] = {
      {"wildcard, upper-case name", Array{"*.tmp"}, "A.TMP", true},
      {"wildcard, lower-case name", Array{"*.tmp"}, "b.tmp", true},
      {"wildcard, other extension", Array{"*.tmp"}, "b.tmpx", false},
      {"plain name in any case", Array{"thumbs.db"}, "Thumbs.db", true},
      {"question mark without star is literal", Array{"a?c"}, "abc", false},
      {"question mark without star, literal name", Array{"a?c"}, "A?C", true},
      {"question mark with star", Array{"a?c*"}, "abc", true},
      {"question mark with star, longer", Array{"a?c*"}, "abcd", true},
      {"question mark needs one byte", Array{"a?c*"}, "ac", false},
      {"plain then wildcard, first matches", Array{"keep", "*.bak"}, "KEEP", true},
      {"plain then wildcard, second matches", Array{"keep", "*.bak"}, "x.bak", true},
      {"plain then wildcard, neither", Array{"keep", "*.bak"}, "x.txt", false},
      {"plain name is not a part", Array{"thumbs"}, "thumbs.db", false},
      {"no patterns", Array{}, "x", false},
  };
  Value list = newObject(toolbelt::OOARRAYSERVICE());
  // The cases show how ? is treated. It matches exactly one byte only when the pattern also has a
  // *; otherwise the whole pattern is compared literally, ignoring case. A plain name must match
  // the whole file name.
  for (const auto& c : cases) {
    EXPECT_EQ(list.send("excludedItem", c.file, c.patterns).isTrue(), c.excluded) << c.name;
  }
  EXPECT_FALSE(list.send("excludedItem", "x").isTrue());
  // A pattern or a file name that is not a string makes the call throw.
  EXPECT_THROW(list.send("excludedItem", "x", Array{1}), ErrorException);
  EXPECT_THROW(list.send("excludedItem", 1, Array{"*"}), ErrorException);
}

TEST_F(ScanTree, IsDirectoryAsksTheFileSystem) {
  file("plain");
  folder("dir");
  fs::create_directory_symlink(root_ / "dir", root_ / "dirlink");
  fs::create_symlink(root_ / "gone", root_ / "dangling");
  struct Case {
    std::string path;
    bool directory;
  } cases[] = {
      {path("dir"), true},
      {path("dirlink"), true},
      {path("plain"), false},
      {path("missing"), false},
      {path("dangling"), false},
      {"", false},
      {path("dir") + std::string(1, '\0') + "x", false},
  };
  // Symlinks are followed, so dirlink counts as a folder and the dangling link does not. An empty
  // path, or one containing a NUL byte, answers false.
  for (const auto& c : cases) EXPECT_EQ(toolbelt::ISDIRECTORY(c.path), c.directory) << c.path;
  // Values that are not strings answer false instead of throwing.
  for (const Value& notAPath : {Value(), Value(1), Value(true), Value(Array{path("dir")})}) {
    EXPECT_FALSE(toolbelt::ISDIRECTORY(notAPath)) << VAR2CHAR(notAPath).string();
  }
}
