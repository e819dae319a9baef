// A zero-terminated copy of a text placed where its address fits in 32 bits, so that the 4-byte
// address fields of the start-up record can hold its real address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace procrun::os {

class LowText {
 public:
  // Throws std::bad_alloc when no memory below 4 GiB can be had.
  explicit LowText(std::string_view text);
  ~LowText();
  LowText(const LowText&) = delete;
  LowText& operator=(const LowText&) = delete;

  std::uint32_t address() const noexcept;
  std::string_view text() const noexcept { return {data_, length_}; }

 private:
  char* data_;
  std::size_t length_;
  std::size_t mapped_;
};

}  // namespace procrun::os
