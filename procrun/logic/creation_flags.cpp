/*
 * Works out which creation-flag bits a start passes on. flagsUnknownTo lists the entries of
 * kCreationFlags that a platform generation does not know. startableCreationFlags clears those
 * bits and, when a new console is asked for, also the bits a new console excludes.
 */
#include "logic/creation_flags.h"

namespace procrun {

namespace {

FlagBit flagOf(std::uint32_t bit) {
  for (const FlagBit& flag : kCreationFlags) {
    if (flag.bit == bit) return flag;
  }
  // A bit missing from the table gives bit 0, which clears nothing.
  return {};
}

}  // namespace

std::vector<FlagBit> flagsUnknownTo(PlatformGeneration generation) {
  std::vector<FlagBit> flags;
  const auto add = [&flags](std::initializer_list<std::uint32_t> bits) {
    for (std::uint32_t bit : bits) flags.push_back(flagOf(bit));
  };
  // For kThisPlatform {true, true, false} none of the three tests adds anything, so the list is
  // empty.
  if (!generation.vistaOrLater) add({kExtendedStartupInfoPresent, kCreateProtectedProcess});
  if (!generation.xpOrLater) add({kCreatePreserveCodeAuthzLevel});
  if (generation.win9x) {
    add({kCreateBreakawayFromJob, kCreateNoWindow, kCreateSeparateWowVdm, kCreateUnicodeEnvironment,
         kDebugProcess});
  }
  return flags;
}

std::int64_t startableCreationFlags(std::int64_t flags, PlatformGeneration generation) {
  const auto clear = [&flags](const FlagBit& flag) {
    flags &= ~static_cast<std::int64_t>(flag.bit);
  };
  for (const FlagBit& flag : flagsUnknownTo(generation)) clear(flag);
  // For example 0x218 (new console, new process group, detached) becomes 0x10.
  if (flags & kCreateNewConsole) {
    for (const FlagBit& flag : kExcludedByNewConsole) clear(flag);
  }
  return flags;
}

}  // namespace procrun
