// What the reader of valid documents works around in the installed simdjson: each case fails,
// saying which workaround can go, once simdjson no longer needs it.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

namespace {

namespace od = simdjson::ondemand;

// The number simdjson's on-demand reading gives for the one element of text.
double simdjsonNumber(const std::string& text) {
  const simdjson::padded_string padded(text);
  od::parser parser;
  od::document doc = parser.iterate(padded);
  for (auto element : doc.get_array()) {
    od::number n = element.get_number();
    return n.is_double() ? n.get_double() : -1;
  }
  return -1;
}

// simdjson 3.0 reads a floating number whose mantissa has more than 19 significant digits as
// 0.0, so the walk of valid documents reads every floating zero again by its token
// (Walk::number in valid_document.cpp).
TEST(JsonSimdjsonWorkaround, LongMantissasStillReadAsZero) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"[1.2345678901234567890123]", 1.2345678901234567890123},
               {"[12345678901234567890123.5]", 12345678901234567890123.5},
               {"[-0.10000000000000000000001]", -0.10000000000000000000001}};
  for (const auto& c : cases) {
    // What the workaround is for: jsonkit reads the number right.
    EXPECT_EQ(jsonkit::JSON_UNSERIALIZE(core::Value(c.text)).array().at(1), core::Value(c.value))
        << c.text;
    EXPECT_EQ(simdjsonNumber(c.text), 0.0)
        << "simdjson " << simdjson::SIMDJSON_VERSION_MAJOR << "."
        << simdjson::SIMDJSON_VERSION_MINOR << " now reads " << c.text
        << " itself: Walk::number in valid_document.cpp no longer needs to read floating zeros "
           "again by their token, and that workaround (and this test) can go";
  }
}

}  // namespace
