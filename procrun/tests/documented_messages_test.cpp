// Each class's message table in its header lists exactly the messages the class declares, so
// the reference cannot drift from the definitions.
#include <string>

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/procrun/procrun.h>
#include "documented_messages.h"

using core::testing::definedMessages;
using core::testing::documentedMessages;

TEST(DocumentedMessages, ProcrunTablesMatchTheClasses) {
  struct Case {
    const char* className;
    core::Value classObject;
    const char* header;
  } cases[] = {
      {"_TRunProcess_base_", procrun::_TRUNPROCESS_BASE_(),
       "procrun/include/rigprobe/procrun/procrun.h"},
      {"TRunProcess", procrun::TRUNPROCESS(), "procrun/include/rigprobe/procrun/procrun.h"},
  };
  for (const Case& c : cases) {
    const std::string header = std::string(FAMILY_SOURCE_DIR) + "/" + c.header;
    EXPECT_EQ(documentedMessages(header, c.className), definedMessages(c.classObject))
        << c.className << " in " << c.header;
  }
}
