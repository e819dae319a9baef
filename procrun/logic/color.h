// Colour numbers and their hexadecimal text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace procrun {

// The red, green and blue intensities of a colour number red + 256 * green + 65536 * blue;
// nullopt for a number that is not integral or lies outside 0 .. 0xFFFFFF.
std::optional<std::array<int, 3>> rgbIntensities(double colour);

// The two upper-case hexadecimal digits of an intensity, rounded and kept within 0 .. 255.
std::string byteHex(double intensity);

}  // namespace procrun
