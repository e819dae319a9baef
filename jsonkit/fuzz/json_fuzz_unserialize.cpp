// libFuzzer target: arbitrary bytes through jsonkit's unserialize.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/core.h"
#include "jsonkit/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const core::Value text(std::string_view(reinterpret_cast<const char*>(data), size));
  core::Value lError;
  const core::Value v = jsonkit::JSON_UNSERIALIZE(text, &lError);
  // What was read can be written (or is too deep, which raises).
  try {
    jsonkit::JSON_SERIALIZE(v);
  } catch (const core::ErrorException&) {
  }
  return 0;
}
