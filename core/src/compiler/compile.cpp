// Compiling a code-block text: parse it once into an evaluation tree, and wrap the tree in a
// Block that keeps the text.
#include <rigprobe/core/compiler.h>

#include <string>

#include "compiler/lexer.h"
#include "compiler/parser.h"
#include <rigprobe/core/error.h>

namespace core {

namespace {

// The block of the program that parse makes of source; a syntax error raises the ErrorObject.
Block compiled(std::string_view source,
               std::shared_ptr<blockc::Program> (*parse)(std::string_view)) {
  std::shared_ptr<blockc::Program> program;
  try {
    program = parse(source);
  } catch (const blockc::SyntaxError& e) {
    raise(GenCode::Compiler,
          "Syntax error at position " + std::to_string(e.pos + 1) + ": " + e.what, "&",
          {Value(source)});
  }
  blockc::ProgramRef shared = std::move(program);
  const blockc::Function* outermost = shared->functions.front().get();
  return Block(outermost->closure(nullptr, shared), outermost->source);
}

}  // namespace

Block compileBlock(std::string_view source) {
  return compiled(source, blockc::parse);
}

Block compileExpression(std::string_view source) {
  return compiled(source, blockc::parseExpressions);
}

}  // namespace core
