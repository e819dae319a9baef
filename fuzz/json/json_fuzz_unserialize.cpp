// libFuzzer target: any bytes are read without a crash, a leak or an error escaping; what was
// read, once written, reads back to a value that is written to the same text.
#include <cstdlib>

#include "written_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::string> text =
      jsonkit::fuzz::writtenText(jsonkit::fuzz::inputText(data, size));
  if (!text) return 0;
  core::Value lError;
  const core::Value again = jsonkit::JSON_UNSERIALIZE(core::Value(*text), &lError);
  if (lError.isTrue() || jsonkit::JSON_SERIALIZE(again).string() != *text) std::abort();
  return 0;
}
