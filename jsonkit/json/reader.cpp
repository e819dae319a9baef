// JSON_UNSERIALIZE: JSON text into values, by the token sequence and a stack of open containers.
//
// The reader is lenient: only tokens count, everything between them is skipped. A container is
// attached to its parent when it is closed; objects collect their keys and values in order and
// pair them up at their closing brace. A closing brace that finds no object ends the reading and
// sets lError; so does a document that ends with containers open, closes an object with a square
// bracket or does not fit in memory. The value assembled so far is returned. Nothing in the
// assembly raises a failure of the value core: failures are results, and the caller's error
// handler is never involved.
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "assembly.h"
#include "container.h"
#include "core_internal/arena.h"
#include <rigprobe/core/activation.h>
#include <rigprobe/jsonkit/json.h>
#include "key_hash.h"
#include "memory_guard.h"
#include "property_table.h"
#include "string_literal.h"
#include "token_expression.h"
#include "token_value.h"
#include "valid_document.h"

namespace jsonkit {

namespace {

using core::Value;

// Hands one token of any text to the assembly; false when the token ends the reading.
bool take(reading::Assembly& assembly, std::string_view token) {
  const tokens::Code code = tokens::classify(token);
  switch (code) {
    case tokens::CloseObject:
      return assembly.closeObject();
    case tokens::CloseArray:
      assembly.closeAny();
      return true;
    case tokens::OpenObject:
      assembly.openObject();
      return true;
    case tokens::OpenArray:
      assembly.openArray();
      return true;
    case tokens::String:
      if (assembly.atKey()) {
        assembly.key(token);
        return true;
      }
      [[fallthrough]];
    default:
      assembly.put(tokens::valueOf(token, code));
      return true;
  }
}

void setFlag(Value* flag, bool state) {
  if (flag) *flag = Value(state);
}

Value readDocument(const Value& cJson, Value* lError) {
  core::Activation act("JSON_UNSERIALIZE");
  const std::string_view text = cJson.isNil() ? std::string_view() : cJson.str();
  if (std::optional<Value> valid =
          reading::readValidDocument(text, core::TextBuffer::roomAfter(cJson))) {
    setFlag(lError, false);
    return std::move(*valid);
  }
  bool failed = false;
  Value root = reading::readByTokens(text, failed);
  setFlag(lError, failed);
  return root;
}

}  // namespace

namespace reading {

Value readByTokens(std::string_view text, bool& failed) {
  // Tokens are matched as the assembly goes, which needs no list of them all.
  tokens::Cursor cursor(text);
  tokens::Span span{};
  failed = false;
  if (!cursor.next(span)) {
    failed = true;
    return Value();
  }
  const std::string_view first = tokens::textOf(text, span);
  const tokens::Code code = tokens::classify(first);
  Value root = tokens::valueOf(first, code);
  if (!tokens::opensContainer(code)) return root;  // a value, or a closer: nothing to assemble

  core::heap::Arena arena(text.size());  // the document's values lie together
  reading::Scratch scratch;
  reading::Assembly assembly(root, scratch);
  try {
    bool going = true;
    while (going && cursor.next(span)) going = take(assembly, tokens::textOf(text, span));
    failed = !going || !assembly.balanced();  // truncated, or closed by the other bracket
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  try {
    assembly.keepUnclosed();
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  return root;
}

}  // namespace reading

// A document that does not fit in memory sets lError; inside the assembly, what was assembled is
// kept (above).
Value JSON_UNSERIALIZE(const Value& cJson, Value* lError) {
  try {
    return readDocument(cJson, lError);
  } catch (const std::bad_alloc&) {
    setFlag(lError, true);
    return Value();
  }
}

Value JSON_UNESCAPE_STRING(const Value& cText) {
  core::Activation act("JSON_UNESCAPE_STRING");
  return memoryGuarded("JSON_UNESCAPE_STRING", [&] {
    return Value(literal::decode(cText.isNil() ? std::string_view() : cText.str()));
  });
}

}  // namespace jsonkit
