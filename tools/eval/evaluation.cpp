// Compiling and evaluating a text under the breaking error handler.
#include "evaluation.h"

#include <new>
#include <optional>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/core/error.h>

#include "failure_text.h"

namespace rigprobe_eval {

namespace {

// The block of a text that is one code-block literal; nullopt for any other text, whose
// failure as a literal says nothing (it is then compiled as expressions).
std::optional<core::Block> asBlockLiteral(std::string_view text) {
  return core::guardedCall([&] { return std::optional<core::Block>(core::compileBlock(text)); },
                           [](core::Value&) { return std::optional<core::Block>(); });
}

}  // namespace

Evaluation evaluate(std::string_view text) {
  try {
    return core::guardedCall(
        [&] {
          std::optional<core::Block> block = asBlockLiteral(text);
          if (!block) block = core::compileExpression(text);
          return Evaluation{true, core::VAR2CHAR((*block)()).string()};
        },
        [](core::Value& failure) {
          return Evaluation{false, failureText(failure)};
        });
  } catch (const core::ErrorException& e) {
    // The text installed a handler of its own (ERRORBLOCK) that returned instead of breaking.
    return Evaluation{false, failureText(e.error())};
  } catch (const std::bad_alloc&) {
    return Evaluation{false, "Out of memory"};
  }
}

}  // namespace rigprobe_eval
