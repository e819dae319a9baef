// Each class's message table in its header lists exactly the messages the class declares, so
// the reference cannot drift from the definitions.
#include <string>

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/stringbuilder.h>
#include <rigprobe/toolbelt/temppath.h>
#include "documented_messages.h"

using core::testing::definedMessages;
using core::testing::documentedMessages;

TEST(DocumentedMessages, TextTablesMatchTheClasses) {
  struct Case {
    const char* className;
    core::Value classObject;
    const char* header;
  } cases[] = {
      {"StringBuilder", toolbelt::STRINGBUILDER(),
       "toolbelt/include/rigprobe/toolbelt/stringbuilder.h"},
      {"zvTemp", toolbelt::ZVTEMP(), "toolbelt/include/rigprobe/toolbelt/temppath.h"},
  };
  for (const Case& c : cases) {
    const std::string header = std::string(FAMILY_SOURCE_DIR) + "/" + c.header;
    EXPECT_EQ(documentedMessages(header, c.className), definedMessages(c.classObject))
        << c.className << " in " << c.header;
  }
}
