// RESUMETHREAD: the stand-in for the thread resumption that lets a suspended child go on.
#include "classes/methods.h"
#include <rigprobe/core/activation.h>
#include <rigprobe/procrun/procrun.h>

namespace procrun {

core::Value RESUMETHREAD(const core::Value& hThread) {
  core::Activation act("RESUMETHREAD");
  const std::optional<os::Handle> handle = methods::handleIn(hThread);
  const std::optional<std::uint32_t> previous = handle ? os::resumeThread(*handle) : std::nullopt;
  return previous ? core::Value(std::int64_t{*previous}) : core::Value(-1);
}

}  // namespace procrun
