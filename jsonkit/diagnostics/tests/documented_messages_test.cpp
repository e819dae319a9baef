// Each class's message table in its header lists exactly the messages the class declares, so
// the reference cannot drift from the definitions.
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/diagnostics.h>
#include "documented_messages.h"

TEST(DocumentedMessages, DiagnosticsTablesMatchTheClasses) {
  core::testing::expectTablesMatchClasses({
      {"ErrorInfoEntity", jsonkit::ERRORINFOENTITY(),
       "jsonkit/include/rigprobe/jsonkit/diagnostics.h"},
  });
}
