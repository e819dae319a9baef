// Evaluating one text typed by the user.
#pragma once

#include <string>
#include <string_view>

namespace rigprobe_eval {

// What became of a text: its value as VAR2CHAR writes it, or the account of its failure.
struct Evaluation {
  bool ok = false;
  std::string text;
};

// Compiles text as a code-block literal, evaluated without arguments, or else as expressions
// separated by commas (the last one's value counts), and evaluates it in a guarded region:
// a text that does not compile, and a failure while evaluating (also one that a handler the
// text installed lets through, and running out of memory), come back as a failure with the
// message failureText gives. Raises std::bad_alloc only, where even that message finds no memory.
Evaluation evaluate(std::string_view text);

}  // namespace rigprobe_eval
