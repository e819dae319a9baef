// Each class's message table in its header lists exactly the messages the class declares, so
// the reference cannot drift from the definitions.
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/arraykonverter.h>
#include <rigprobe/toolbelt/arraylist.h>
#include <rigprobe/toolbelt/arrayqueue.h>
#include <rigprobe/toolbelt/arrayservice.h>
#include <rigprobe/toolbelt/dynamicobject.h>
#include <rigprobe/toolbelt/tokenlist.h>
#include "documented_messages.h"

TEST(DocumentedMessages, CollectionsTablesMatchTheClasses) {
  core::testing::expectTablesMatchClasses({
      {"ArrayList", toolbelt::ARRAYLIST(), "toolbelt/include/rigprobe/toolbelt/arraylist.h"},
      {"ArrayQueue", toolbelt::ARRAYQUEUE(), "toolbelt/include/rigprobe/toolbelt/arrayqueue.h"},
      {"TokenList", toolbelt::TOKENLIST(), "toolbelt/include/rigprobe/toolbelt/tokenlist.h"},
      {"DynamicObject", toolbelt::DYNAMICOBJECT(),
       "toolbelt/include/rigprobe/toolbelt/dynamicobject.h"},
      {"ooArrayService", toolbelt::OOARRAYSERVICE(),
       "toolbelt/include/rigprobe/toolbelt/arrayservice.h"},
      {"ArrayKonverter", toolbelt::ARRAYKONVERTER(),
       "toolbelt/include/rigprobe/toolbelt/arraykonverter.h"},
  });
}
