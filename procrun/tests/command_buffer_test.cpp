#include "logic/command_buffer.h"

#include <gtest/gtest.h>

namespace procrun {
namespace {

// An empty text (whose view may hold no address at all) appends nothing and fits.
TEST(CommandLineBuffer, EmptyTextsAppendNothing) {
  CommandLineBuffer buffer;
  EXPECT_TRUE(buffer.append(std::string_view{}));
  EXPECT_TRUE(buffer.append("ab"));
  EXPECT_TRUE(buffer.append(std::string_view{}));
  EXPECT_EQ(buffer.text(), "ab");
  EXPECT_EQ(CommandLineBuffer::textAt(buffer.address()), "ab");
}

}  // namespace
}  // namespace procrun
