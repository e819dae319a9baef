// Parsing the text of a code-block literal into its evaluation tree.
#pragma once

#include <memory>
#include <string_view>

#include "compiler/nodes.h"

namespace core::blockc {

// The program of one block text; its first function is the outermost block. A text that is
// not exactly one block literal (blanks around it allowed) throws SyntaxError.
std::shared_ptr<Program> parse(std::string_view text);

}  // namespace core::blockc
