// libFuzzer target: for any bytes, the reader of valid documents either declines them or gives
// exactly the value the token reader gives, read without failure.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "json/tests/same_value.h"
#include "json/valid_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<core::Value> valid = jsonkit::reading::readValidDocument(text);
  if (!valid) return 0;
  bool failed = false;
  const core::Value byTokens = jsonkit::reading::readByTokens(text, failed);
  if (failed || jsonkit::testing::differenceOf(*valid, byTokens)) std::abort();
  return 0;
}
