// Placeholder until the block compiler lands: every text is refused.
#include "core/compiler.h"

#include "core/error.h"

namespace core {

Block compileBlock(std::string_view source) {
  raise(GenCode::Compiler, "code block compiler not available", "compileBlock",
        {Value(source)});
}

}  // namespace core
