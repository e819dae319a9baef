// The identity of a property of a JSON_Container: two keys are the same property exactly when
// their texts are equal without regard to letter case (the value core's LOWER rule). The hash
// that finds a property is the CRC-32 (IEEE 802.3, the one of zlib and PNG) of the key text in
// lower case; keys with equal hashes are still told apart by their texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace jsonkit {

std::uint32_t keyHash(std::string_view key) noexcept;

// Whether two key texts name the same property.
bool sameKey(std::string_view a, std::string_view b) noexcept;

}  // namespace jsonkit
