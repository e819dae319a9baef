// libFuzzer target: any bytes are condensed without a crash or a leak; written JSON, which has no
// layout, condenses to itself.
#include <cstdlib>

#include "written_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const core::Value input = jsonkit::fuzz::inputText(data, size);
  jsonkit::JSON_CONDENSE_OUT(input);
  const std::optional<std::string> text = jsonkit::fuzz::writtenText(input);
  if (!text) return 0;
  if (jsonkit::JSON_CONDENSE_OUT(core::Value(*text)).string() != *text) std::abort();
  return 0;
}
