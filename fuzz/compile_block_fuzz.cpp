// Any text given to the block compiler either compiles into a block that keeps the text, or is
// refused with a compiler error; nothing else (a crash, a hang, a leak, another exception).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/error.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    core::Block b = core::compileBlock(text);
    if (b.source() != text) std::abort();
  } catch (const core::ErrorException& e) {
    if (e.error().get("genCode").toInt() != static_cast<int>(core::GenCode::Compiler)) {
      std::abort();
    }
  }
  return 0;
}
