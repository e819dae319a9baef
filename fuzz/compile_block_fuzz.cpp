// Any text given to the block compiler, as a block literal or as a block's body alone, either
// compiles into a block that keeps the text, or is refused with a compiler error; nothing else
// (a crash, a hang, a leak, another exception).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/error.h>

namespace {

template <class Compile>
void compiledOrRefused(Compile compile, const std::string& expectedSource) {
  try {
    core::Block b = compile();
    if (b.source() != expectedSource) std::abort();
  } catch (const core::ErrorException& e) {
    if (e.error().get("genCode").toInt() != static_cast<int>(core::GenCode::Compiler)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  compiledOrRefused([&] { return core::compileBlock(text); }, std::string(text));
  compiledOrRefused([&] { return core::compileExpression(text); },
                    "{|| " + std::string(text) + "}");
  return 0;
}
