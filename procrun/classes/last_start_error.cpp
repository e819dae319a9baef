// lastStartError: why the last start on the calling thread failed.
#include <system_error>

#include "os/start_error.h"
#include <rigprobe/procrun/procrun.h>

namespace procrun {

StartError lastStartError() {
  const int code = os::startError();
  return StartError{code, code == 0 ? std::string() : std::system_category().message(code)};
}

}  // namespace procrun
