// Each class's message table in its header lists exactly the messages the class declares, so
// the reference cannot drift from the definitions.
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/procrun/procrun.h>
#include "documented_messages.h"

TEST(DocumentedMessages, ProcrunTablesMatchTheClasses) {
  core::testing::expectTablesMatchClasses({
      {"_TRunProcess_base_", procrun::_TRUNPROCESS_BASE_(),
       "procrun/include/rigprobe/procrun/procrun.h"},
      {"TRunProcess", procrun::TRUNPROCESS(), "procrun/include/rigprobe/procrun/procrun.h"},
  });
}
