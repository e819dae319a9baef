// What the reader of valid documents takes from the installed simdjson and what it does itself:
// of simdjson it uses the first stage and the conversion of mantissas of up to 19 significant
// digits; longer mantissas, which that conversion does not take (and simdjson 3.0's own number
// reading gives as 0.0), it reads by their token (Walk::number in valid_document.cpp).
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

namespace {

TEST(JsonSimdjsonWorkaround, LongMantissasReadExactly) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"[1.2345678901234567890123]", 1.2345678901234567890123},
      {"[12345678901234567890123.5]", 12345678901234567890123.5},
      {"[-0.10000000000000000000001]", -0.10000000000000000000001},
      {"[0.00000000000000000000012345678901234567]", 0.00000000000000000000012345678901234567}};
  for (const auto& c : cases) {
    EXPECT_EQ(jsonkit::JSON_UNSERIALIZE(core::Value(c.text)).array().at(1), core::Value(c.value))
        << c.text;
  }
}

}  // namespace
