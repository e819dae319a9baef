/*
 * Checks the 72-byte start-up record that a _TRUNPROCESS_BASE_ instance exposes through the
 * address held in its "_gwst_" member. A fixture builds a fresh record for each test and copies
 * its bytes, and the tests compare those bytes with expected layouts after property writes.
 * Parameterised suites walk each numeric field's offset and width and each flag property's bit in
 * dwFlags. The remaining tests cover read-only show-state numbers, type checks on assignment, and
 * text properties whose copies the record points to by address.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <rigprobe/core/error.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/procrun/procrun.h>
#include "value_printer.h"

namespace procrun {
namespace {

class StartupRecordTest : public ::testing::Test {
 protected:
  // Each test gets its own instance, so writes made in one test never show up in another test's
  // snapshot.
  core::Value record = _TRUNPROCESS_BASE_().send("new");

  // The record's storage is reached through the integer in "_gwst_", which is turned back into a
  // pointer; the tests therefore run where that integer is a valid address.
  const unsigned char* bytes() const {
    return reinterpret_cast<const unsigned char*>(
        static_cast<std::intptr_t>(record.get("_gwst_").toInt()));
  }
  // Copies the whole record, so a comparison also catches stray writes outside the field under
  // test.
  std::vector<unsigned char> snapshot() const { return {bytes(), bytes() + 72}; }
};

TEST_F(StartupRecordTest, NewRecordIsAllZeros) {
  EXPECT_EQ(snapshot(), std::vector<unsigned char>(72, 0));
  EXPECT_TRUE(record.get("cTitle").isNil());
}

// The runner's C++ state is no member: a subclass that overwrites what its methods can reach
// leaves the record intact.
TEST_F(StartupRecordTest, SubclassesCannotReachTheRunnersState) {
  // The subclass method tries to replace "_procrunState_" with a block that answers 8; the
  // assignment must throw, and "_gwst_" must still differ from 8.
  const core::Value sub =
      core::defineClass("StartupRecordTestClobber", [](core::ClassBuilder& c) {
        c.superclass(_TRUNPROCESS_BASE_());
        c.method("clobber", [](core::ObjectView self, core::Args&) {
          return self.set("_procrunState_",
                          core::Block([](core::Args&) { return core::Value(std::int64_t{8}); }));
        });
      }).send("new");
  EXPECT_THROW(sub.send("clobber"), core::ErrorException);
  sub.set("cTitle", "still mine");
  EXPECT_EQ(sub.get("cTitle").str(), "still mine");
  EXPECT_NE(sub.get("_gwst_").toInt(), 8);
}

TEST_F(StartupRecordTest, RunnerStoresItsSizeOnly) {
  // Unlike a bare record, a TRunProcess instance fills in its leading byte with 68 and leaves the
  // other 71 bytes zero.
  const core::Value runner = TRUNPROCESS().send("new");
  const auto* b = reinterpret_cast<const unsigned char*>(
      static_cast<std::intptr_t>(runner.get("_gwst_").toInt()));
  std::vector<unsigned char> expected(72, 0);
  expected[0] = 68;
  EXPECT_EQ(std::vector<unsigned char>(b, b + 72), expected);
}

struct FieldCase {
  const char* member;
  std::size_t offset;
  std::size_t width;
};

class RecordFields : public StartupRecordTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(RecordFields, WriteExactlyTheirOwnBytes) {
  const FieldCase& field = GetParam();
  // 0x1234567890 is wider than any field, so the stored bytes show how the value is truncated.
  record.set(field.member, std::int64_t{0x1234567890});
  std::vector<unsigned char> expected(72, 0);
  // The low bytes in little-endian order; a 2-byte field keeps only 0x90 0x78, and a 4-byte field
  // keeps all four.
  const unsigned char low[] = {0x90, 0x78, 0x56, 0x34};
  std::memcpy(expected.data() + field.offset, low, field.width);
  EXPECT_EQ(snapshot(), expected);
  // Reading back gives the truncated value, 0x7890 for wShowWindow and 0x34567890 for the 4-byte
  // fields.
  EXPECT_EQ(record.get(field.member), core::Value(field.width == 2 ? 0x7890 : 0x34567890));
}

INSTANTIATE_TEST_SUITE_P(
    Layout, RecordFields,
    ::testing::Values(FieldCase{"dwX", 16, 4}, FieldCase{"dwY", 20, 4}, FieldCase{"dwXSize", 24, 4},
                      FieldCase{"dwYSize", 28, 4}, FieldCase{"dwXCountChars", 32, 4},
                      FieldCase{"dwYCountChars", 36, 4}, FieldCase{"dwFillAttribute", 40, 4},
                      FieldCase{"dwFlags", 44, 4}, FieldCase{"wShowWindow", 48, 2},
                      FieldCase{"hStdInput", 56, 4}, FieldCase{"hStdOutput", 60, 4},
                      FieldCase{"hStdError", 64, 4}, FieldCase{"_lpAttributeList_", 68, 4}),
    [](const auto& info) {
      // Test names drop underscores, so "_lpAttributeList_" is reported as "lpAttributeList".
      std::string name = info.param.member;
      std::erase(name, '_');
      return name;
    });

TEST_F(StartupRecordTest, NegativeNumbersStoreTheirLowBytes) {
  // -1 keeps its low four bytes, all 0xFF, and reads back as the unsigned 0xFFFFFFFF rather than
  // -1.
  record.set("hStdError", -1);
  EXPECT_EQ(record.get("hStdError"), core::Value(std::int64_t{0xFFFFFFFF}));
  // Assigning NIL zeroes the field.
  record.set("hStdError", core::Value());
  EXPECT_EQ(record.get("hStdError"), core::Value(0));
}

TEST_F(StartupRecordTest, FlagAssignmentYieldsTheNewFlagWord) {
  // Assigning a flag property returns the whole dwFlags word, not the logical that was assigned.
  // Setting a bit that is already set leaves the word at 1, and clearing an unset bit leaves it
  // unchanged; 1 | 0x100 gives 0x101, and clearing bit 1 then leaves 0x100.
  EXPECT_EQ(record.set("lUseShowWindow", true), core::Value(1));
  EXPECT_EQ(record.get("dwFlags"), core::Value(1));
  EXPECT_EQ(record.get("lUseStdHandles"), core::Value(false));
  EXPECT_EQ(record.set("lUseShowWindow", true), core::Value(1));
  EXPECT_EQ(record.set("lUseStdHandles", false), core::Value(1));
  EXPECT_EQ(record.set("lUseStdHandles", true), core::Value(0x101));
  EXPECT_EQ(record.set("lUseShowWindow", false), core::Value(0x100));
}

struct FlagCase {
  const char* member;
  std::uint32_t bit;
};

class StartupFlags : public StartupRecordTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(StartupFlags, ReadTheirBitOnly) {
  // Every bit but this one is set, so a read that looked at any other bit would wrongly answer
  // true.
  record.set("dwFlags", std::int64_t{0xFFFFFFFF} & ~std::int64_t{GetParam().bit});
  EXPECT_EQ(record.get(GetParam().member), core::Value(false));
  record.set("dwFlags", std::int64_t{GetParam().bit});
  EXPECT_EQ(record.get(GetParam().member), core::Value(true));
}

INSTANTIATE_TEST_SUITE_P(
    Bits, StartupFlags,
    ::testing::Values(FlagCase{"lUseShowWindow", 0x1}, FlagCase{"lUseSize", 0x2},
                      FlagCase{"lUsePosition", 0x4}, FlagCase{"lUseCountChars", 0x8},
                      FlagCase{"lUseFillAttribute", 0x10}, FlagCase{"lRunFullScreen", 0x20},
                      FlagCase{"lForceOnFeedback", 0x40}, FlagCase{"lForceOffFeedback", 0x80},
                      FlagCase{"lUseStdHandles", 0x100}),
    [](const auto& info) { return std::string(info.param.member); });

TEST_F(StartupRecordTest, FlagPropertyTakesOnlyLogicals) {
  // Flag properties reject numbers, and numeric fields reject text.
  EXPECT_THROW(record.set("lUseSize", 1), core::ErrorException);
  EXPECT_THROW(record.set("dwX", "12"), core::ErrorException);
}

TEST_F(StartupRecordTest, ShowStatesAreReadOnlyNumbers) {
  const std::pair<const char*, int> states[] = {{"swHide", 0},           {"swShowNormal", 1},
                                                {"swNormal", 1},         {"swShowMinimized", 2},
                                                {"swShowMaximized", 3},  {"swMaximize", 3},
                                                {"swShowNoActivate", 4}, {"swShow", 5},
                                                {"swMinimize", 6},       {"swShowMinNoActive", 7},
                                                {"swShowNA", 8},         {"swRestore", 9},
                                                {"swShowDefault", 10},   {"swForceMinimize", 11}};
  // Aliases share a value, for example swNormal and swShowNormal are both 1, and each name rejects
  // assignment.
  for (const auto& [member, value] : states) {
    EXPECT_EQ(record.get(member), core::Value(value)) << member;
    EXPECT_THROW(record.set(member, 4), core::ErrorException) << member;
  }
}

TEST_F(StartupRecordTest, OwnedTextPutsTheAddressOfItsCopyInTheRecord) {
  record.set("cTitle", "abc");
  // The record holds the copy's address in its 4-byte lpTitle field, so the address must be below
  // 2^32. Comparing 4 bytes also checks the terminating zero after "abc".
  const std::int64_t address = record.get("lpTitle").toInt();
  ASSERT_NE(address, 0);
  EXPECT_LT(address, std::int64_t{1} << 32);
  EXPECT_EQ(
      std::memcmp(reinterpret_cast<const char*>(static_cast<std::intptr_t>(address)), "abc", 4), 0);
  EXPECT_EQ(record.get("cTitle"), core::Value("abc"));
  EXPECT_EQ(record.get("lpDesktop"), core::Value(0));

  // A longer text gets a new copy, and lpTitle now points at that copy.
  record.set("cTitle", "longer title");
  const auto* replaced =
      reinterpret_cast<const char*>(static_cast<std::intptr_t>(record.get("lpTitle").toInt()));
  EXPECT_STREQ(replaced, "longer title");

  // NIL clears the address to 0 and makes cTitle read as NIL again.
  record.set("cTitle", core::Value());
  EXPECT_EQ(record.get("lpTitle"), core::Value(0));
  EXPECT_TRUE(record.get("cTitle").isNil());
}

// The empty text is a text: it gets its own zero-terminated copy, unlike NIL.
TEST_F(StartupRecordTest, EmptyOwnedTextIsACopyOfItsOwn) {
  record.set("cDesktop", "");
  const std::int64_t address = record.get("lpDesktop").toInt();
  ASSERT_NE(address, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<std::intptr_t>(address)), "");
  EXPECT_EQ(record.get("cDesktop"), core::Value(""));
}

TEST_F(StartupRecordTest, AddressFieldsChangeOnlyWithTheirTexts) {
  // The lp fields change only through their texts, and the text properties reject numbers. A
  // rejected assignment leaves the record all zeros.
  EXPECT_THROW(record.set("lpDesktop", 4096), core::ErrorException);
  EXPECT_THROW(record.set("cDesktop", 12), core::ErrorException);
  EXPECT_EQ(snapshot(), std::vector<unsigned char>(72, 0));
}

}  // namespace
}  // namespace procrun
