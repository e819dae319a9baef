#include "toolbelt/arraykonverter.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/compiler.h"
#include "core/convert.h"
#include "core/error.h"
#include "core/klass.h"

namespace toolbelt {
namespace {

using core::Args;
using core::Array;
using core::Object;
using core::ObjectView;
using core::Value;

[[noreturn]] void wrongKind(const char* operation, const Value& v) {
  core::raise(core::GenCode::Argument, "Parameter has a wrong data type", operation, {v});
}

// ---- writing ----------------------------------------------------------------------------------

void appendLeaf(std::string& out, const Value& x) {
  out += '<';
  out += x.typeLetter();
  out += ':';
  if (x.isString()) {
    out += x.str();  // its own text form; no copy needed
  } else {
    out += core::VAR2CHAR(x).str();
  }
  out += '>';
}

// Depth first with a stack of its own; the arrays on the way down are remembered so that an
// array containing itself is refused instead of written for ever.
std::string writeArray(const Array& root) {
  struct Open {
    Array array;
    std::size_t next = 0;
  };
  std::vector<Open> stack{{root}};
  std::unordered_set<const void*> onPath{Value(root).identity()};
  std::string out = "{";
  while (!stack.empty()) {
    Open& top = stack.back();
    if (top.next == top.array.size()) {
      out += '}';
      onPath.erase(Value(top.array).identity());
      stack.pop_back();
      continue;
    }
    if (top.next > 0) out += ',';
    Value x = top.array.items()[top.next++];
    if (!x.isArray()) {
      appendLeaf(out, x);
      continue;
    }
    if (!onPath.insert(x.identity()).second) {
      core::raise(core::GenCode::Argument, "Array contains itself", "arrayToString", {x});
    }
    out += '{';
    stack.push_back(Open{x.array()});
  }
  return out;
}

// ---- reading ----------------------------------------------------------------------------------

// The element state: one leaf between its "<" and its closing ">".
struct Leaf {
  enum class Status { Init, Read } status = Status::Init;
  std::optional<char> valtype;  // the last character before ":"
  std::string string;
};

Value leafValue(const Leaf& leaf) {
  if (leaf.valtype == 'B') return Value(core::compileBlock(leaf.string));
  Value type = leaf.valtype ? Value(std::string(1, *leaf.valtype)) : Value();
  return core::CHAR2VAR(Value(leaf.string), type);
}

// Reads one level from nPos (1-based) and every level nested in it. The levels being read sit
// on a stack of their own rather than on the call stack, so any nesting depth is safe. A nested
// starting level (`nested`) ends at its "}" and leaves nPos on it; the outermost one reads to
// the end of the text, a later "{" there replacing what it read.
Array readLevels(std::string_view text, std::int64_t& nPos, bool nested) {
  std::vector<Array> levels(1);
  auto closeLevel = [&] {
    Array sub = std::move(levels.back());
    levels.pop_back();
    if (levels.size() == 1 && !nested) {
      levels.front() = std::move(sub);
    } else {
      levels.back().add(Value(sub));
    }
  };
  const auto len = static_cast<std::int64_t>(text.size());
  auto at = [&](std::int64_t pos) { return text[static_cast<std::size_t>(pos - 1)]; };
  std::optional<Leaf> leaf;
  std::int64_t pos = nPos < 1 ? 1 : nPos;
  for (; pos <= len; ++pos) {
    const char c = at(pos);
    if (!leaf && c == '{') {
      levels.emplace_back();
    } else if (!leaf && c == '}' && (levels.size() > 1 || nested)) {
      if (levels.size() == 1) break;
      closeLevel();
    } else if (c == '<' && pos >= 2 && (at(pos - 1) == '{' || at(pos - 1) == ',')) {
      leaf.emplace();
    } else if (leaf && leaf->status == Leaf::Status::Init && c == ':') {
      leaf->status = Leaf::Status::Read;
    } else if (leaf && c == '>' && pos + 1 <= len && (at(pos + 1) == ',' || at(pos + 1) == '}')) {
      levels.back().add(leafValue(*leaf));
      leaf.reset();
    } else if (leaf && leaf->status == Leaf::Status::Init) {
      leaf->valtype = c;
    } else if (leaf) {
      leaf->string += c;
    }
  }
  // Levels left open at the end of the text end with it; each hands its array to the level
  // around it, which then steps past its own position as after any nested level.
  while (levels.size() > 1) {
    closeLevel();
    ++pos;
  }
  nPos = pos;
  return levels.front();
}

// ---- the class --------------------------------------------------------------------------------

Value arrayToString(ObjectView, Args& a) {
  const Value& aArray = a.get(1);
  if (!aArray.isArray()) wrongKind("arrayToString", aArray);
  return Value(writeArray(aArray.array()));
}

Value stringToArray(ObjectView self, Args& a) {
  return self.send("_stringToArray", a.get(1));
}

// _stringToArray (cText, @nPos, oParentState): nPos NIL means 1; oParentState only tells, by
// being NIL, that this is the outermost level.
Value stringToArrayLevel(ObjectView, Args& a) {
  const Value& cText = a.get(1);
  if (!cText.isString()) wrongKind("_stringToArray", cText);
  Value& nPos = a[2];
  if (!nPos.isNil() && !nPos.isNumeric()) wrongKind("_stringToArray", nPos);
  std::int64_t pos = nPos.isNil() ? 1 : nPos.toInt();
  Array result = readLevels(cText.str(), pos, !a.get(3).isNil());
  nPos = Value(pos);
  return Value(result);
}

Value init(ObjectView self, Args&) {
  return Value(self);
}
Value initClass(ObjectView self, Args&) {
  return Value(self);
}

}  // namespace

Value ARRAYKONVERTER() {
  return core::defineClass("ArrayKonverter", [](core::ClassBuilder& c) {
    c.method("init", init);
    c.classMethod("initClass", initClass);
    c.classMethod("arrayToString", arrayToString);
    c.classMethod("stringToArray", stringToArray);
    c.classMethod("_stringToArray", stringToArrayLevel);
  });
}

}  // namespace toolbelt
