// The text the writer makes of what the reader reads from fuzzer input: valid JSON without
// layout, which the reader, the writer and the layout functions must each give back unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

namespace jsonkit::fuzz {

inline core::Value inputText(const std::uint8_t* data, std::size_t size) {
  return core::Value(std::string_view(reinterpret_cast<const char*>(data), size));
}

// Nothing when the value read is nested too deeply to be written (the writer refuses it).
inline std::optional<std::string> writtenText(const core::Value& input) {
  try {
    return JSON_SERIALIZE(JSON_UNSERIALIZE(input)).string();
  } catch (const core::ErrorException&) {
    return std::nullopt;
  }
}

}  // namespace jsonkit::fuzz
