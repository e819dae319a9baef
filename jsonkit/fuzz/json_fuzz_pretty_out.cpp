// libFuzzer target: arbitrary bytes through jsonkit's pretty_out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/core.h"
#include "jsonkit/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const core::Value text(std::string_view(reinterpret_cast<const char*>(data), size));
  jsonkit::JSON_PRETTY_OUT(text);
  return 0;
}
