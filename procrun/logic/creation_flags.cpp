#include "logic/creation_flags.h"

namespace procrun {

std::int64_t startableCreationFlags(std::int64_t flags, PlatformGeneration generation) {
  auto clear = [&flags](std::uint32_t bits) { flags &= ~static_cast<std::int64_t>(bits); };
  if (!generation.vistaOrLater) clear(kExtendedStartupInfoPresent | kCreateProtectedProcess);
  if (!generation.xpOrLater) clear(kCreatePreserveCodeAuthzLevel);
  if (generation.win9x) {
    clear(kCreateBreakawayFromJob | kCreateNoWindow | kCreateSeparateWowVdm |
          kCreateUnicodeEnvironment | kDebugProcess);
  }
  if (flags & kCreateNewConsole) clear(kDetachedProcess | kCreateNewProcessGroup);
  return flags;
}

}  // namespace procrun
