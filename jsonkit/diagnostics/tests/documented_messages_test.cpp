// Each class's message table in its header lists exactly the messages the class declares, so
// the reference cannot drift from the definitions.
#include <string>

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/diagnostics.h>
#include "documented_messages.h"

using core::testing::definedMessages;
using core::testing::documentedMessages;

TEST(DocumentedMessages, DiagnosticsTablesMatchTheClasses) {
  struct Case {
    const char* className;
    core::Value classObject;
    const char* header;
  } cases[] = {
      {"ErrorInfoEntity", jsonkit::ERRORINFOENTITY(),
       "jsonkit/include/rigprobe/jsonkit/diagnostics.h"},
  };
  for (const Case& c : cases) {
    const std::string header = std::string(FAMILY_SOURCE_DIR) + "/" + c.header;
    EXPECT_EQ(documentedMessages(header, c.className), definedMessages(c.classObject))
        << c.className << " in " << c.header;
  }
}
