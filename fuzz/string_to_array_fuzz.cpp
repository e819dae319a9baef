// Any text given to ArrayKonverter::stringToArray is read into an array, or reading stops with
// an error of the value core (a leaf it cannot convert). What was read is written back and read
// again: the second reading must give the same text, whatever the nesting depth.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rigprobe/core/error.h>
#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/arraykonverter.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const core::Value konverter = toolbelt::ARRAYKONVERTER();
  std::string text(reinterpret_cast<const char*>(data), size);
  core::Value first;
  try {
    first = konverter.send("stringToArray", text);
  } catch (const core::ErrorException&) {
    return 0;
  }
  core::Value written = konverter.send("arrayToString", first);
  core::Value again = konverter.send("arrayToString", konverter.send("stringToArray", written));
  if (written.str() != again.str()) std::abort();
  return 0;
}
