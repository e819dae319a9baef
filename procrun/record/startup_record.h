// The 72-byte start-up record in its 32-bit layout, little-endian, and the names of its fields,
// show states and flag bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace procrun {

class StartupRecord {
 public:
  static constexpr std::size_t kSize = 72;

  // The unsigned number in `width` (2 or 4) bytes at `offset`.
  std::uint32_t read(std::size_t offset, std::size_t width) const noexcept;
  // Stores the low `width` bytes of value at `offset`; every other byte keeps its value.
  void write(std::size_t offset, std::size_t width, std::uint64_t value) noexcept;
  const std::uint8_t* bytes() const noexcept { return bytes_.data(); }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

inline constexpr std::size_t kSizeOffset = 0;
inline constexpr std::uint32_t kStartupInfoSize = 68;  // what a runner stores in the size field
inline constexpr std::size_t kDesktopOffset = 8;
inline constexpr std::size_t kTitleOffset = 12;
inline constexpr std::size_t kFlagsOffset = 44;
inline constexpr std::size_t kStdInputOffset = 56;
inline constexpr std::size_t kStdOutputOffset = 60;
inline constexpr std::size_t kStdErrorOffset = 64;

struct RecordField {
  std::string_view member;
  std::uint8_t offset;
  std::uint8_t width;
};

// The numeric fields readable and assignable as members.
inline constexpr std::array<RecordField, 13> kNumericFields{{
    {"dwX", 16, 4},
    {"dwY", 20, 4},
    {"dwXSize", 24, 4},
    {"dwYSize", 28, 4},
    {"dwXCountChars", 32, 4},
    {"dwYCountChars", 36, 4},
    {"dwFillAttribute", 40, 4},
    {"dwFlags", kFlagsOffset, 4},
    {"wShowWindow", 48, 2},
    {"hStdInput", kStdInputOffset, 4},
    {"hStdOutput", kStdOutputOffset, 4},
    {"hStdError", kStdErrorOffset, 4},
    {"_lpAttributeList_", 68, 4},
}};

// The address fields under the owned texts; written only through their text members.
struct OwnedTextField {
  std::string_view textMember;
  std::string_view addressMember;
  std::uint8_t offset;
};
inline constexpr std::array<OwnedTextField, 2> kOwnedTexts{{
    {"cDesktop", "lpDesktop", kDesktopOffset},
    {"cTitle", "lpTitle", kTitleOffset},
}};

struct NamedNumber {
  std::string_view member;
  std::uint32_t value;
};

inline constexpr std::array<NamedNumber, 14> kShowStates{{
    {"swHide", 0},
    {"swShowNormal", 1},
    {"swNormal", 1},
    {"swShowMinimized", 2},
    {"swShowMaximized", 3},
    {"swMaximize", 3},
    {"swShowNoActivate", 4},
    {"swShow", 5},
    {"swMinimize", 6},
    {"swShowMinNoActive", 7},
    {"swShowNA", 8},
    {"swRestore", 9},
    {"swShowDefault", 10},
    {"swForceMinimize", 11},
}};

inline constexpr std::uint32_t kUseStdHandles = 0x0100;
inline constexpr std::uint32_t kForceOnFeedback = 0x0040;
inline constexpr std::uint32_t kForceOffFeedback = 0x0080;

// The start-up flag properties, each bound to one bit of dwFlags.
inline constexpr std::array<NamedNumber, 9> kStartupFlags{{
    {"lUseShowWindow", 0x0001},
    {"lUseSize", 0x0002},
    {"lUsePosition", 0x0004},
    {"lUseCountChars", 0x0008},
    {"lUseFillAttribute", 0x0010},
    {"lRunFullScreen", 0x0020},
    {"lForceOnFeedback", kForceOnFeedback},
    {"lForceOffFeedback", kForceOffFeedback},
    {"lUseStdHandles", kUseStdHandles},
}};

}  // namespace procrun
