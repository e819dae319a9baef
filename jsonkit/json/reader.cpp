// JSON_UNSERIALIZE: JSON text into values, by the token sequence and a stack of open containers.
//
// The reader is lenient: only tokens count, everything between them is skipped. A container is
// attached to its parent when it is closed; objects collect their keys and values in order and
// pair them up at their closing brace. A closing brace that finds no object fails, which the
// silent breaking handler turns into lError; the value assembled so far is returned.
#include <string>
#include <vector>

#include "container.h"
#include "core/activation.h"
#include "core/error.h"
#include "jsonkit/json.h"
#include "string_literal.h"
#include "token_expression.h"
#include "token_value.h"

namespace jsonkit {

namespace {

using core::Value;

// An open container on the reader stack. An object keeps the keys and values it collects here
// until its closing brace; an array receives its elements directly.
struct Open {
  Value container;
  std::vector<Value> collected;
};

class Assembly {
 public:
  explicit Assembly(Value root) { open_.push_back(Open{std::move(root), {}}); }
  Assembly(const Assembly&) = delete;
  Assembly& operator=(const Assembly&) = delete;

  // Containers never closed keep what they collected, unpaired.
  void keepUnclosed() {
    for (Open& o : open_) {
      if (o.container.isObject()) container::keepCollected(o.container.object(), o.collected);
    }
  }

  void take(std::string_view token) {
    const tokens::Code code = tokens::classify(token);
    switch (code) {
      case tokens::CloseObject: closeObject(); return;
      case tokens::CloseArray: closeAny(); return;
      case tokens::OpenObject:
      case tokens::OpenArray: open_.push_back(Open{tokens::valueOf(token, code), {}}); return;
      default: putProp(tokens::valueOf(token, code)); return;
    }
  }

 private:
  // Hands a finished value to the container on top; with none open it goes nowhere.
  void putProp(Value v) {
    if (open_.empty()) return;
    Open& top = open_.back();
    if (top.container.isArray()) {
      top.container.array().add(std::move(v));
    } else {
      top.collected.push_back(std::move(v));
    }
  }

  void closeObject() {
    if (open_.empty() || !open_.back().container.isObject()) {
      // An array or nothing answers no m_on_unserialize_pop: the failure ends the reading.
      const Value top = open_.empty() ? Value() : open_.back().container;
      top.send("m_on_unserialize_pop");
    }
    Open done = std::move(open_.back());
    open_.pop_back();
    container::adoptCollected(done.container.object(), done.collected);
    putProp(std::move(done.container));
  }

  // A closing square bracket closes whatever is open; an object closed this way keeps its
  // collected list unpaired. With nothing open it is ignored.
  void closeAny() {
    if (open_.empty()) return;
    Open done = std::move(open_.back());
    open_.pop_back();
    if (done.container.isObject()) container::keepCollected(done.container.object(), done.collected);
    putProp(std::move(done.container));
  }

  std::vector<Open> open_;
};

void setFlag(Value* flag, bool state) {
  if (flag) *flag = Value(state);
}

}  // namespace

Value JSON_UNSERIALIZE(const Value& cJson, Value* lError) {
  core::Activation act("JSON_UNSERIALIZE");
  const std::string_view text = cJson.isNil() ? std::string_view() : cJson.str();
  const std::vector<tokens::Span> spans = tokens::tokenize(text);
  setFlag(lError, false);
  if (spans.empty()) {
    setFlag(lError, true);
    return Value();
  }
  const std::string_view first = tokens::textOf(text, spans.front());
  const tokens::Code code = tokens::classify(first);
  Value root = tokens::valueOf(first, code);
  if (code > 3) return root;

  bool failed = false;
  {
    Assembly assembly(root);
    core::ErrorBlockScope silent(Value(core::silentBreakingHandler()));
    core::guarded(
        [&] {
          for (std::size_t i = 1; i < spans.size(); ++i) {
            assembly.take(tokens::textOf(text, spans[i]));
          }
        },
        [&](Value&) { failed = true; });
    assembly.keepUnclosed();
  }
  setFlag(lError, failed);
  return root;
}

Value JSON_UNESCAPE_STRING(const Value& cText) {
  return Value(literal::decode(cText.isNil() ? std::string_view() : cText.str()));
}

}  // namespace jsonkit
