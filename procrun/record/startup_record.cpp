/*
 * Reads and writes little-endian numbers in the record's bytes.
 */
#include "record/startup_record.h"

namespace procrun {

std::uint32_t StartupRecord::read(std::size_t offset, std::size_t width) const noexcept {
  std::uint32_t value = 0;
  // Starting at the highest byte, bytes 0x34, 0x12 read as 0x1234.
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | bytes_[offset + i];
  return value;
}

void StartupRecord::write(std::size_t offset, std::size_t width, std::uint64_t value) noexcept {
  for (std::size_t i = 0; i < width; ++i) {
    bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace procrun
