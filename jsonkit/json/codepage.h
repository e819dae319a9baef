// Windows-1252 bytes and the Unicode characters they stand for, in both directions.
#pragma once

#include <cstdint>
#include <optional>

namespace jsonkit::codepage {

// The character of a byte. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the C1 control characters of the same number, so every byte has one
// character and every byte survives the trip through \u escapes.
std::uint16_t toUnicode(unsigned char byte) noexcept;

// The byte of a character, or nothing when Windows-1252 has no byte for it.
std::optional<unsigned char> fromUnicode(std::uint32_t codePoint) noexcept;

}  // namespace jsonkit::codepage
