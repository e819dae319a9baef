/*
 * Tests folder listing. DIRECTORY filters a folder by a mask and an attribute string and returns
 * one array per entry. Each entry holds name, size, date, time text and attribute letters, read
 * through 1-based at(). readFolder gives the raw entries with their kinds and the folder's inode.
 * LIKE does whole-text wildcard matching. The Listing fixture builds a fresh temporary folder per
 * test and removes it afterwards, so tests may add links or change modes freely.
 */
#include <rigprobe/core/directory.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <rigprobe/core/core.h>

using namespace core;
namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// A fresh folder holding a few files and folders, removed afterwards.
class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the six X characters in place, so pattern must be a writable buffer;
    // afterwards it holds the created folder's name.
    std::string pattern = (fs::temp_directory_path() / "listing-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::ofstream(root_ / "b.txt") << "hello";
    // The names mix letter case, a name without a dot and a dot file, so the cases can tell
    // case-sensitive matching, "*.*" and hidden entries apart.
    std::ofstream(root_ / "a.TXT") << "";
    std::ofstream(root_ / "Makefile") << "all:";
    std::ofstream(root_ / ".hidden") << "";
    fs::create_directory(root_ / "sub.d");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string mask(const std::string& pattern) const { return (root_ / pattern).string(); }

  // Collects element 1, the name, of each entry in DIRECTORY's order.
  static Strings names(const Value& entries) {
    Strings out;
    for (const Value& e : entries.array()) out.push_back(e.array().at(1).string());
    return out;
  }
  // Gives NIL when no entry has that name.
  static Value entryNamed(const Value& entries, const std::string& name) {
    for (const Value& e : entries.array()) {
      if (e.array().at(1) == Value(name)) return e;
    }
    return Value();
  }

  fs::path root_;
};

}  // namespace

TEST_F(Listing, MaskSelectsNamesAndAttributeDAddsFolders) {
  struct Case {
    const char* pattern;
    const char* attr;
    Strings names;
  } cases[] = {
      {"*.*", "", {".hidden", "Makefile", "a.TXT", "b.txt"}},
      {"*.*", "D", {".", "..", ".hidden", "Makefile", "a.TXT", "b.txt", "sub.d"}},
      {"*.*", "d", {".", "..", ".hidden", "Makefile", "a.TXT", "b.txt", "sub.d"}},
      {"*", "", {".hidden", "Makefile", "a.TXT", "b.txt"}},
      {"", "", {".hidden", "Makefile", "a.TXT", "b.txt"}},
      {"*.txt", "", {"b.txt"}},
      {"?.*", "", {"a.TXT", "b.txt"}},
      {"*.d", "", {}},
      {"*.d", "D", {"sub.d"}},
      {"b.txt", "", {"b.txt"}},
      {"nothing*", "D", {}},
  };
  // Expected lists are in byte order, upper case first; "*.*" still lists "Makefile", "*.txt"
  // misses "a.TXT", and ".", ".." and folders appear only with D in either case.
  for (const auto& c : cases) {
    EXPECT_EQ(names(DIRECTORY(mask(c.pattern), c.attr)), c.names) << c.pattern << " " << c.attr;
  }
  // A mask inside a folder that does not exist gives an empty array instead of raising.
  EXPECT_EQ(names(DIRECTORY(mask("missing/*.*"), "D")), Strings{});
}

TEST_F(Listing, EntryHoldsSizeDateTimeAndAttributes) {
  ::chmod((root_ / "Makefile").c_str(), 0444);
  const Value entries = DIRECTORY(mask("*.*"), "D");
  const Value file = entryNamed(entries, "b.txt");
  ASSERT_EQ(file.array().size(), 5u);
  EXPECT_EQ(file.array().at(2), Value(5));
  // The file was written in SetUp, so its date equals today's DATE unless midnight passes in
  // between.
  EXPECT_EQ(file.array().at(3), DATE());
  const std::string time = file.array().at(4).string();
  EXPECT_EQ(time.size(), 8u);
  EXPECT_TRUE(time[2] == ':' && time[5] == ':') << time;
  EXPECT_EQ(file.array().at(5), Value(""));
  EXPECT_EQ(entryNamed(entries, "sub.d").array().at(5), Value("D"));
  // A folder has size 0 and D, the dot file H, and a plain file an empty attribute text.
  EXPECT_EQ(entryNamed(entries, "sub.d").array().at(2), Value(0));
  EXPECT_EQ(entryNamed(entries, ".hidden").array().at(5), Value("H"));
  EXPECT_EQ(entryNamed(entries, "Makefile").array().at(5), Value("R"));
}

TEST_F(Listing, MaskWithoutFolderListsTheWorkingDirectory) {
  const fs::path before = fs::current_path();
  // The working directory is process-wide, so it is restored right after the call, before anything
  // is checked.
  fs::current_path(root_);
  const Value entries = DIRECTORY("*.txt");
  fs::current_path(before);
  EXPECT_EQ(names(entries), Strings{"b.txt"});
}

TEST_F(Listing, SymbolicLinksShowWhatTheyLeadTo) {
  fs::create_directory_symlink(root_ / "sub.d", root_ / "link.d");
  fs::create_symlink(root_ / "gone", root_ / "dangling");
  const Value entries = DIRECTORY(mask("*.*"), "D");
  // The folder link shows D, yet "*.d" without D lists neither sub.d nor link.d, so links count as
  // what they lead to; a dangling link still appears by name.
  EXPECT_EQ(entryNamed(entries, "link.d").array().at(5), Value("D"));
  EXPECT_FALSE(entryNamed(entries, "dangling").isNil()) << "a dangling link is still a name";
  EXPECT_EQ(names(DIRECTORY(mask("*.d"))), Strings{});
}

TEST_F(Listing, ReadFolderReportsKindsAndTheFolderItself) {
  const FolderListing listing = readFolder(root_.string());
  ASSERT_TRUE(listing.opened);
  struct stat st {};
  ASSERT_EQ(::stat(root_.c_str(), &st), 0);
  // stat follows the path to the folder, so the inode must be that of the listed folder itself.
  EXPECT_EQ(listing.inode, st.st_ino);
  Strings folders;
  for (const FolderEntry& e : listing.entries) {
    if (e.kind == EntryKind::Folder) folders.push_back(e.name);
  }
  EXPECT_EQ(folders, (Strings{".", "..", "sub.d"}));
  // A missing path and a regular file both leave opened false.
  EXPECT_FALSE(readFolder((root_ / "missing").string()).opened);
  EXPECT_FALSE(readFolder((root_ / "b.txt").string()).opened);
}

TEST(Like, WholeTextWildcardMatch) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*.tmp", "a.tmp", true},
      {"*.tmp", ".tmp", true},
      {"*.tmp", "a.tmpx", false},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c*", "abcd", true},
      {"*a*b*", "xxaxxbxx", true},
      {"*a*b", "ab_ab_a", false},
      {"a*a*a", "aaa", true},
      {"a*a*a", "aa", false},
      {"ABC", "abc", false},
      {"*.*", "Makefile", false},
      {"**x", "x", true},
      {"?", "", false},
      {"x*y*z", "xzzyzz", true},
  };
  // The whole text must match: "?" needs exactly one character, "*" any run including none, case
  // counts, and "*a*b" fails on "ab_ab_a" because the text must end at a b; a number as pattern
  // raises.
  for (const auto& c : cases) {
    EXPECT_EQ(LIKE(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
  }
  EXPECT_THROW(LIKE(1, "a"), ErrorException);
}
