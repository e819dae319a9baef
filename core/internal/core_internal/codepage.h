// The Windows-1252 code page: the characters the bytes of the family's texts stand for. For the
// family's own libraries (the JSON escapes, texts handed to the system); not installed.
#pragma once

#include <cstdint>
#include <optional>

#include <rigprobe/core/api.h>

namespace core::codepage {

// The character of a byte. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the C1 control characters of the same number, so every byte has one
// character and every byte survives a trip through Unicode.
CORE_API std::uint16_t toUnicode(unsigned char byte) noexcept;

// The byte of a character, or nothing when Windows-1252 has no byte for it.
CORE_API std::optional<unsigned char> fromUnicode(std::uint32_t codePoint) noexcept;

}  // namespace core::codepage
