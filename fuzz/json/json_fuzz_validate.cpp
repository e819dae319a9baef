// libFuzzer target: any bytes get a verdict without a crash, with the fault inside the text;
// a text found valid is read by the token reader without failure, and what the writer makes of
// any text is found valid.
#include <cstdlib>

#include <rigprobe/jsonkit/validate.h>
#include "written_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const jsonkit::JsonValidation v = jsonkit::JSON_VALIDATE(text);
  if (v.offset > size || v.valid != (*v.reason == '\0')) std::abort();
  if (!v.valid && (v.line < 1 || v.column < 1 || v.column > v.offset + 1)) std::abort();
  const core::Value input = jsonkit::fuzz::inputText(data, size);
  if (v.valid) {
    core::Value lError;
    jsonkit::JSON_UNSERIALIZE(input, &lError);
    if (lError.isTrue()) std::abort();
  }
  const std::optional<std::string> written = jsonkit::fuzz::writtenText(input);
  if (written && !jsonkit::JSON_VALIDATE(*written).valid) std::abort();
  return 0;
}
