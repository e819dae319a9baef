// A BREAK that no guarded region catches ends the program through std::terminate. Without help
// the C++ runtime says only which type was thrown; the value handed to BREAK (usually the
// ErrorObject of the failure, from a breaking handler installed outside any region) is what
// the user needs to see, so it goes to standard error first.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <rigprobe/core/app.h>
#include <rigprobe/core/error.h>
#include "app/terminal_text.h"

namespace core {

namespace {

std::terminate_handler previousHandler = nullptr;

void reportUncaughtBreak() {
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (BreakSignal& b) {
      try {
        const std::string text = "BREAK outside any guarded region: the value it carries is\n" +
                                 detail::terminalText(failureText(b.value()));
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
      } catch (...) {
        // No memory for the text: the runtime's own message below is all there is.
      }
    } catch (...) {
      // Another exception: the runtime's handler describes it.
    }
  }
  if (previousHandler) previousHandler();
  std::abort();
}

// Installed once, when the core is loaded, in front of whatever handler was there; a program
// that installs its own handler later replaces it.
[[maybe_unused]] const bool installed = [] {
  previousHandler = std::set_terminate(reportUncaughtBreak);
  return true;
}();

}  // namespace

}  // namespace core
