// Each class's message table in its header lists exactly the messages the class declares, so
// the reference cannot drift from the definitions.
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/facades.h>
#include <rigprobe/jsonkit/json.h>
#include "documented_messages.h"

TEST(DocumentedMessages, JsonTablesMatchTheClasses) {
  core::testing::expectTablesMatchClasses({
      {"JSON_Container", jsonkit::JSON_CONTAINER(), "jsonkit/include/rigprobe/jsonkit/json.h"},
      {"ooJsonParser", jsonkit::OOJSONPARSER(), "jsonkit/include/rigprobe/jsonkit/facades.h"},
      {"ooJsonContainer", jsonkit::OOJSONCONTAINER(), "jsonkit/include/rigprobe/jsonkit/facades.h"},
  });
}
