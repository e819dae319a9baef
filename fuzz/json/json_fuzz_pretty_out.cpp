// libFuzzer target: any bytes are laid out without a crash or a leak; the layout of written JSON
// condenses back to the same text.
#include <cstdlib>

#include "written_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const core::Value input = jsonkit::fuzz::inputText(data, size);
  jsonkit::JSON_PRETTY_OUT(input);
  const std::optional<std::string> text = jsonkit::fuzz::writtenText(input);
  if (!text) return 0;
  const core::Value pretty = jsonkit::JSON_PRETTY_OUT(core::Value(*text));
  if (jsonkit::JSON_CONDENSE_OUT(pretty).string() != *text) std::abort();
  return 0;
}
