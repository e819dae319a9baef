// The reason the last start on this thread failed, as procrun::lastStartError reports it.
#pragma once

namespace procrun::os {

// Records the errno value of a failed start, or 0 for a start that succeeded.
void setStartError(int code) noexcept;
int startError() noexcept;

}  // namespace procrun::os
