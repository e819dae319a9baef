// Names given as C strings, which sends by a literal name find through a cache by address: the
// symbol is always the one of the bytes there now, at every length, at the very end of a page and
// in a buffer that held another name a moment ago.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <rigprobe/core/core.h>

namespace {

using core::Symbol;

std::vector<std::string> names() {
  std::vector<std::string> all = {"", "a", "put", "count", "append", "toString", "set_prop",
                                  "appendLine", "appendLinx", "isDerivedFrom",
                                  "aNameLongerThanSixteenBytes", "aNameLongerThanSixteenBytez"};
  for (std::size_t n = 1; n <= 20; ++n) all.push_back(std::string(n, 'q'));
  return all;
}

// Each name ends right before a page no read may touch; the cache learns it there and finds it
// again there.
TEST(Symbol, CStringsAtTheEndOfAPageAreReadNoFurther) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* mem = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* base = static_cast<char*>(mem);
  ASSERT_EQ(mprotect(base + page, page, PROT_NONE), 0);
  for (const std::string& name : names()) {
    char* at = base + page - name.size() - 1;
    std::memcpy(at, name.c_str(), name.size() + 1);
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(Symbol(static_cast<const char*>(at)), Symbol(std::string_view(name))) << name;
    }
  }
  munmap(mem, 2 * page);
}

// One buffer, one address, a new name each time: the first eight bytes alike or not, longer or
// shorter than before, the same name in other letter case.
TEST(Symbol, ABufferGivesTheNameItHoldsNow) {
  char buffer[64];
  const std::vector<std::string> all = names();
  for (int round = 0; round < 2; ++round) {
    for (const std::string& name : all) {
      std::memcpy(buffer, name.c_str(), name.size() + 1);
      const Symbol sym(static_cast<const char*>(buffer));
      EXPECT_EQ(sym, Symbol(std::string_view(name))) << name;
      EXPECT_EQ(sym.name().size(), name.size()) << name;
    }
  }
  std::memcpy(buffer, "COUNT", 6);
  EXPECT_EQ(Symbol(static_cast<const char*>(buffer)), Symbol("count"));
}

}  // namespace
