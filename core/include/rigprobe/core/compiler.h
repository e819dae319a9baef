// Compiling the source text of a code-block literal ("{|a, b| a + b}"), or of a block's body
// alone ("1 + 2"), into a Block that keeps its text. A text that is not a valid block raises an
// ErrorObject (GenCode::Compiler) whose description names the position (1-based byte offset).
//
// The language: parameters; numbers in decimal (with or without a fraction) or 0x hex, where
// a whole number that fits in 64 bits is integral and a larger one, in either form and of any
// length, the nearest floating value (beyond the floating range it is refused); strings in
// double or single quotes; .T. .F. NIL; array literals {1, "a"} and nested block literals; the
// operators + - * / % ** ^ == = != <> # < <= > >= $ .AND. .OR. .NOT. ! and unary + -; := and
// += -= *= /= %= **= ^=; prefix and postfix ++ --; parentheses, also around a list "(a, b)" whose
// value is the last; element access a[i], a[i, j]; members and messages o:name, o:name(args);
// IIF/IF (evaluating only the chosen branch), PCOUNT(), PVALUE(n); and calls of any function
// registered by name (registerFunction), looked up on first evaluation and kept from then on.
// Arguments left out between commas are NIL. Names are matched without regard to case.
//
// A nested block shares the parameters of the blocks around it: assignments are seen both
// ways, also after the enclosing evaluation has returned.
#pragma once

#include <string_view>

#include <rigprobe/core/block.h>
#include <rigprobe/core/value.h>

namespace core {

// Compiles source; raises an ErrorObject (GenCode::Compiler) for a text that is no valid block.
// Evaluating the block raises what its operations raise, GenCode::NoMethod at a call of a
// function nobody registered, and GenCode::Overflow for evaluations nested too deeply.
CORE_API Block compileBlock(std::string_view source);

// Compiles source as the body of a block without parameters: one or more expressions separated
// by commas, the last one's value the block's result ("LEN({1, 2}) + 1"). The error of a text
// that is no such body is raised as compileBlock raises it, its position counted in source; the
// block's text is source between "{|| " and "}". Evaluating it raises as compileBlock's blocks.
CORE_API Block compileExpression(std::string_view source);

}  // namespace core
