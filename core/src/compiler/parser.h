// Parsing the text of a code-block literal into its evaluation tree.
#pragma once

#include <memory>
#include <string_view>

#include "compiler/nodes.h"

namespace core::blockc {

// The program of one block text; its first function is the outermost block. A text that is
// not exactly one block literal (blanks around it allowed) throws SyntaxError.
std::shared_ptr<Program> parse(std::string_view text);
// The program of a text of expressions separated by commas, taken as the body of a block
// without parameters; its outermost function's source is that block's literal.
std::shared_ptr<Program> parseExpressions(std::string_view text);

}  // namespace core::blockc
