// The hash that identifies a property of a JSON_Container: the CRC-32 (IEEE 802.3, the one of
// zlib and PNG) of the key text converted to lower case with the value core's LOWER rule, so keys
// that differ only in letter case are one property.
#pragma once

#include <cstdint>
#include <string_view>

namespace jsonkit {

std::uint32_t keyHash(std::string_view key) noexcept;

}  // namespace jsonkit
