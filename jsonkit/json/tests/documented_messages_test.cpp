// Each class's message table in its header lists exactly the messages the class declares, so
// the reference cannot drift from the definitions.
#include <string>

#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/facades.h>
#include <rigprobe/jsonkit/json.h>
#include "documented_messages.h"

using core::testing::definedMessages;
using core::testing::documentedMessages;

TEST(DocumentedMessages, JsonTablesMatchTheClasses) {
  struct Case {
    const char* className;
    core::Value classObject;
    const char* header;
  } cases[] = {
      {"JSON_Container", jsonkit::JSON_CONTAINER(), "jsonkit/include/rigprobe/jsonkit/json.h"},
      {"ooJsonParser", jsonkit::OOJSONPARSER(), "jsonkit/include/rigprobe/jsonkit/facades.h"},
      {"ooJsonContainer", jsonkit::OOJSONCONTAINER(), "jsonkit/include/rigprobe/jsonkit/facades.h"},
  };
  for (const Case& c : cases) {
    const std::string header = std::string(FAMILY_SOURCE_DIR) + "/" + c.header;
    EXPECT_EQ(documentedMessages(header, c.className), definedMessages(c.classObject))
        << c.className << " in " << c.header;
  }
}
