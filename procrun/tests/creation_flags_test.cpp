/*
 * Checks startableCreationFlags, which clears from a flag word the bits a given platform
 * generation cannot take, and checks the logical properties of a runner, each of which maps onto
 * one bit of dwCreationFlags.
 */
#include "logic/creation_flags.h"

#include <gtest/gtest.h>

#include <rigprobe/procrun/procrun.h>
#include "value_printer.h"

namespace procrun {
namespace {

struct CleanUpCase {
  const char* name;
  // Which platform the flags are cleaned for; kThisPlatform is the current one.
  PlatformGeneration generation;
  std::int64_t flags;
  std::int64_t expected;
};

class StartableCreationFlags : public ::testing::TestWithParam<CleanUpCase> {};

TEST_P(StartableCreationFlags, ClearWhatThePlatformCannotTake) {
  EXPECT_EQ(startableCreationFlags(GetParam().flags, GetParam().generation), GetParam().expected);
}

// The three booleans of PlatformGeneration are given positionally, one combination per older
// generation.
constexpr PlatformGeneration kXp{false, true, false};
constexpr PlatformGeneration kWin2000{false, false, false};
constexpr PlatformGeneration kWin98{false, false, true};
constexpr std::int64_t kAll = 0x0F0FFFFF;

// In the first row kAll is used without 0x10, because setting that bit would clear others and hide
// them. The 0x218 row shows that with 0x010 set, 0x200 and 0x008 are cleared. The 0x208 row shows
// those two stay together when 0x010 is absent. Bits beyond the low 32 pass through untouched.
INSTANTIATE_TEST_SUITE_P(
    Generations, StartableCreationFlags,
    ::testing::Values(CleanUpCase{"ThisPlatformKeepsAll", kThisPlatform, kAll & ~0x10,
                                  kAll & ~0x10},
                      CleanUpCase{"XpLosesVistaBits", kXp, 0x000C0001, 0x00000001},
                      CleanUpCase{"Win2000LosesXpBit", kWin2000, 0x02000004, 0x00000004},
                      CleanUpCase{"Win98LosesNtBits", kWin98, 0x09001C01, 0x00001000},
                      CleanUpCase{"NewConsoleExcludesDetachAndGroup", kThisPlatform, 0x218, 0x010},
                      CleanUpCase{"DetachAndGroupWithoutConsoleStay", kThisPlatform, 0x208, 0x208},
                      CleanUpCase{"BitsAbove32Stay", kThisPlatform, std::int64_t{1} << 40,
                                  std::int64_t{1} << 40}),
    [](const auto& info) { return std::string(info.param.name); });

// Assigning a logical property returns the assigned value and sets or clears its bit:
// lCreateSuspended gives 4. Adding lDebugProcess and then clearing lCreateSuspended leaves 1.
// Sending the property's name reads it like get.
TEST(CreationFlagProperty, AssignmentYieldsTheLogicalAndSetsTheBit) {
  const core::Value proc = TRUNPROCESS().send("new");
  EXPECT_EQ(proc.get("lCreateNoWindow"), core::Value(false));
  EXPECT_EQ(proc.set("lCreateSuspended", true), core::Value(true));
  EXPECT_EQ(proc.get("dwCreationFlags"), core::Value(4));
  EXPECT_EQ(proc.set("lDebugProcess", true), core::Value(true));
  EXPECT_EQ(proc.set("lCreateSuspended", false), core::Value(false));
  EXPECT_EQ(proc.get("dwCreationFlags"), core::Value(1));
  EXPECT_EQ(proc.send("lDebugProcess"), core::Value(true));
}

}  // namespace
}  // namespace procrun
