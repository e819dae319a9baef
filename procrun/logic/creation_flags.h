// The creation flag word of a runner and the bits that each platform generation cannot take.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace procrun {

struct FlagBit {
  std::string_view member;
  std::uint32_t bit;
};

inline constexpr std::uint32_t kCreateBreakawayFromJob = 0x01000000;
inline constexpr std::uint32_t kCreateDefaultErrorMode = 0x04000000;
inline constexpr std::uint32_t kCreateNewConsole = 0x00000010;
inline constexpr std::uint32_t kCreateNewProcessGroup = 0x00000200;
inline constexpr std::uint32_t kCreateNoWindow = 0x08000000;
inline constexpr std::uint32_t kCreateProtectedProcess = 0x00040000;
inline constexpr std::uint32_t kCreatePreserveCodeAuthzLevel = 0x02000000;
inline constexpr std::uint32_t kCreateSeparateWowVdm = 0x00000800;
inline constexpr std::uint32_t kCreateSharedWowVdm = 0x00001000;
inline constexpr std::uint32_t kCreateSuspended = 0x00000004;
inline constexpr std::uint32_t kCreateUnicodeEnvironment = 0x00000400;
inline constexpr std::uint32_t kDebugOnlyThisProcess = 0x00000002;
inline constexpr std::uint32_t kDebugProcess = 0x00000001;
inline constexpr std::uint32_t kDetachedProcess = 0x00000008;
inline constexpr std::uint32_t kExtendedStartupInfoPresent = 0x00080000;

// The creation-flag properties, in declaration order.
inline constexpr std::array<FlagBit, 15> kCreationFlags{{
    {"lCreateBreakawayFromJob", kCreateBreakawayFromJob},
    {"lCreateDefaultErrorMode", kCreateDefaultErrorMode},
    {"lCreateNewConsole", kCreateNewConsole},
    {"lCreateNewProcessGroup", kCreateNewProcessGroup},
    {"lCreateNoWindow", kCreateNoWindow},
    {"lCreateProtectedProcess", kCreateProtectedProcess},
    {"lCreatePreserveCodeAuthzLevel", kCreatePreserveCodeAuthzLevel},
    {"lCreateSeparateWowVdm", kCreateSeparateWowVdm},
    {"lCreateSharedWowVdm", kCreateSharedWowVdm},
    {"lCreateSuspended", kCreateSuspended},
    {"lCreateUnicodeEnvironment", kCreateUnicodeEnvironment},
    {"lDebugOnlyThisProcess", kDebugOnlyThisProcess},
    {"lDebugProcess", kDebugProcess},
    {"lDetachedProcess", kDetachedProcess},
    {"lExtendedStartupInfoPresent", kExtendedStartupInfoPresent},
}};

// What each creation flag does here. lCreateSuspended holds the child before its program until
// RESUMETHREAD lets it go on; lDetachedProcess gives it a session of its own and
// lCreateNewProcessGroup a process group of its own. The flags below have no counterpart here and
// a caller relies on their effect (a debugger's events, a protected child), so a start with any
// of them fails rather than run a child that behaves otherwise than asked. The rest concern
// consoles, windows, jobs, 16-bit programs, error modes, code authorisation levels and the form
// of the environment and start-up blocks, which a child here has no use for; they change nothing.
inline constexpr std::uint32_t kRefusedCreationFlags =
    kDebugProcess | kDebugOnlyThisProcess | kCreateProtectedProcess;

// Which Windows generation the platform answers for in the version tests.
struct PlatformGeneration {
  bool vistaOrLater;
  bool xpOrLater;
  bool win9x;
};

// This platform: not of the 9x family, at least XP and Vista.
inline constexpr PlatformGeneration kThisPlatform{true, true, false};

// The creation flags a platform generation does not know, which a start clears through their
// properties.
std::vector<FlagBit> flagsUnknownTo(PlatformGeneration generation);

// The creation flags that a new console excludes, which a start clears when lCreateNewConsole is
// set.
inline constexpr std::array<FlagBit, 2> kExcludedByNewConsole{{
    {"lDetachedProcess", kDetachedProcess},
    {"lCreateNewProcessGroup", kCreateNewProcessGroup},
}};

// The flag word a start passes on: bits the generation does not know are cleared, and a new
// console excludes a detached process and a new process group. Bits above 32 stay as they are.
std::int64_t startableCreationFlags(std::int64_t flags, PlatformGeneration generation);

}  // namespace procrun
