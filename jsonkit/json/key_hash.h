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

// Where a container's index looks a key up: SipHash-1-3 of the key in lower case, as keys
// compare, under a key drawn at random once per process, so that no document can be made whose
// keys all land in one place (the CRC-32 above is easy to collide on purpose).
std::uint64_t probeHashOfKey(std::string_view key) noexcept;

}  // namespace jsonkit
