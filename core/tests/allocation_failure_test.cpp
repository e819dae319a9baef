// A failed allocation inside the core's folder and file functions reaches the caller as
// std::bad_alloc and leaves nothing open behind: no descriptor, no memory (the leak checker of
// the sanitizer build sees that). Each case runs once for every allocation it makes, with
// exactly that one failing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/core/directory.h>
#include <rigprobe/core/files.h>
#include "core_testing/failing_allocations.h"

namespace {

namespace fs = std::filesystem;

std::size_t openDescriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// What escaped a run, as text: "" for nothing or std::bad_alloc.
std::string unexpectedEscape(const std::exception_ptr& escaped) {
  if (!escaped) return "";
  try {
    std::rethrow_exception(escaped);
  } catch (const std::bad_alloc&) {
    return "";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown exception";
  }
}

TEST(CoreAllocationFailure, FoldersAndPathsLeaveNothingOpen) {
  std::string pattern = (fs::temp_directory_path() / "failing-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  // Names longer than a short string, enough of them for the list to grow several times.
  for (int i = 0; i < 20; ++i)
    std::ofstream(root / ("a file with a long name " + std::to_string(i)));
  const std::string path = root.string();
  const core::Value mask((root / "*").string());
  const fs::path before = fs::current_path();
  fs::current_path(root);

  const struct {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"readFolder", [&] { core::readFolder(path); }},
      {"DIRECTORY", [&] { core::DIRECTORY(mask); }},
      {"CURDIR", [] { core::CURDIR(); }},
  };
  const std::size_t descriptors = openDescriptors();
  for (const auto& c : cases) {
    bool allocates = false;
    core_testing::forEachFailingAllocation(c.call, [&](long k, const core_testing::FailedRun& r) {
      if (k == 1) allocates = r.reached;
      const std::string escaped = unexpectedEscape(r.escaped);
      const std::size_t open = openDescriptors();
      EXPECT_EQ(escaped, "") << c.name << ", allocation " << k;
      EXPECT_EQ(open, descriptors) << c.name << ", allocation " << k;
      return escaped.empty() && open == descriptors;
    });
    EXPECT_TRUE(allocates) << c.name;
  }
  fs::current_path(before);
  fs::remove_all(root);
}

// Strings, arrays and objects keep their storage in the value heap; a block it cannot give
// is a std::bad_alloc of the call that asked for it, never a null block used.
TEST(CoreAllocationFailure, ValuesWhoseStorageFailsRaiseBadAlloc) {
  const std::string text(300, 'x');
  const struct {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"string", [&] { core::Value v(text); }},
      {"array", [] { core::Array a{core::Value(1), core::Value(2), core::Value(3)}; }},
      {"grown array", [] {
         core::Array a;
         for (int i = 0; i < 40; ++i) a.add(core::Value(i));
       }},
      {"object", [] { core::Value o = core::newObject(core::DATAOBJECT()); }},
      {"class defined on first use", [] {
         core::defineClass("AllocationFailureProbe", [](core::ClassBuilder& c) { c.var("x"); });
       }},
  };
  for (const auto& c : cases) {
    long failed = 0;
    core_testing::forEachFailingAllocation(c.call, [&](long k, const core_testing::FailedRun& r) {
      const std::string escaped = unexpectedEscape(r.escaped);
      EXPECT_EQ(escaped, "") << c.name << ", allocation " << k;
      if (r.reached && r.escaped) ++failed;
      return escaped.empty();
    });
    EXPECT_GT(failed, 0) << c.name;
  }
}

}  // namespace
