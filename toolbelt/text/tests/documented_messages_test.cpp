// Each class's message table in its header lists exactly the messages the class declares, so
// the reference cannot drift from the definitions.
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/stringbuilder.h>
#include <rigprobe/toolbelt/temppath.h>
#include "documented_messages.h"

TEST(DocumentedMessages, TextTablesMatchTheClasses) {
  core::testing::expectTablesMatchClasses({
      {"StringBuilder", toolbelt::STRINGBUILDER(),
       "toolbelt/include/rigprobe/toolbelt/stringbuilder.h"},
      {"zvTemp", toolbelt::ZVTEMP(), "toolbelt/include/rigprobe/toolbelt/temppath.h"},
  });
}
