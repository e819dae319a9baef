// Describing a failure from the members of its ErrorObject.
#include "failure_text.h"

#include <rigprobe/core/convert.h>
#include <rigprobe/core/error.h>

namespace rigprobe_eval {

namespace {

// A member of the error object, NIL when it cannot be read: describing one failure must not
// raise another.
core::Value member(const core::Value& err, const char* name) {
  try {
    return err.get(name);
  } catch (const core::ErrorException&) {
    return {};
  }
}

std::string shown(const core::Value& v) {
  if (v.isString()) return "\"" + v.string() + "\"";
  try {
    return core::VAR2CHAR(v).string();
  } catch (const core::ErrorException&) {
    return std::string("(") + v.typeLetter() + ")";
  }
}

}  // namespace

std::string failureText(const core::Value& failure) {
  if (!failure.isObject()) return "BREAK with " + shown(failure);
  const core::Value description = member(failure, "description");
  std::string text = description.isString() ? description.string() : "failure";
  const core::Value code = member(failure, "genCode");
  // The compiler's description names the position; its argument is the whole text again.
  if (code.isNumeric() && code.toInt() == static_cast<int>(core::GenCode::Compiler)) return text;

  std::string details;
  const core::Value operation = member(failure, "operation");
  if (operation.isString() && !operation.str().empty())
    details = "operation: " + operation.string();
  const core::Value args = member(failure, "args");
  if (args.isArray() && !args.array().empty()) {
    std::string list;
    for (const core::Value& a : args.array()) list += (list.empty() ? "" : ", ") + shown(a);
    details += (details.empty() ? "" : "; ") + std::string("arguments: ") + list;
  }
  return details.empty() ? text : text + " (" + details + ")";
}

}  // namespace rigprobe_eval
