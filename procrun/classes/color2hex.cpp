// COLOR2HEX: a colour as "0x" and six hexadecimal digits.
#include "logic/color.h"
#include <rigprobe/core/activation.h>
#include <rigprobe/procrun/procrun.h>

namespace procrun {

core::Value COLOR2HEX(const core::Value& xColor) {
  core::Activation act("COLOR2HEX");
  std::string text = "0x";
  if (xColor.isArray()) {
    // The array form writes its elements from the third to the first.
    const core::Array intensities = xColor.array();
    for (std::int64_t i = 3; i >= 1; --i) text += byteHex(intensities.at(i).toDouble());
  } else if (xColor.isNumeric()) {
    if (const auto rgb = rgbIntensities(xColor.toDouble())) {
      for (int intensity : *rgb) text += byteHex(intensity);
    }
  }
  return core::Value(text);
}

}  // namespace procrun
