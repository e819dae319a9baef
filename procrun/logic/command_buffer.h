// The buffer a start writes its command line into. The creation call receives the buffer's
// address as a numeric; only addresses of live buffers are ever read back, so a number that
// names no buffer is refused instead of being read as memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace procrun {

class CommandLineBuffer {
 public:
  static constexpr std::size_t kSize = 32768;

  CommandLineBuffer();
  ~CommandLineBuffer();
  CommandLineBuffer(const CommandLineBuffer&) = delete;
  CommandLineBuffer& operator=(const CommandLineBuffer&) = delete;

  // Appends text at the write position. Text that would leave no room for the terminating zero
  // is not written at all, and false is returned.
  bool append(std::string_view text);
  std::int64_t address() const noexcept;
  std::string_view text() const noexcept;

  // The text of the live buffer at this address; nullopt for an address that names none.
  static std::optional<std::string> textAt(std::int64_t address);

 private:
  std::array<char, kSize> bytes_{};
  std::size_t used_ = 0;
};

}  // namespace procrun
