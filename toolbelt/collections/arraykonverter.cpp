#include <rigprobe/toolbelt/arraykonverter.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/core/error.h>
#include <rigprobe/core/klass.h>
#include "core_internal/class_shortcuts.h"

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

// Both directions reach a nested array by sending the method to the class again. When the class
// runs ArrayKonverter's own method for it, the nesting is followed in a loop instead, which
// reaches the same code without a call per level; a subclass's override gets every send.
bool runsOwnMethod(ObjectView cls, const core::Symbol& message) {
  static const core::ClassRep& own = ARRAYKONVERTER().object().classRep();
  return core::methodOwner(cls, message) == &own;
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

// The arrays being written on this thread, from the outermost call down, so that an array
// containing itself is refused instead of written for ever; an override's nested calls share
// them with the call that sent them.
class WritingPath {
 public:
  WritingPath() : owner_(current_ == nullptr) {
    if (owner_) current_ = &arrays_;
  }
  ~WritingPath() {
    if (owner_) current_ = nullptr;
  }
  WritingPath(const WritingPath&) = delete;
  WritingPath& operator=(const WritingPath&) = delete;

  void enter(const Value& array) {
    if (!current_->insert(array.identity()).second) {
      core::raise(core::GenCode::Argument, "Array contains itself", "arrayToString", {array});
    }
  }
  void leave(const Value& array) { current_->erase(array.identity()); }

 private:
  static thread_local std::unordered_set<const void*>* current_;
  bool owner_;
  std::unordered_set<const void*> arrays_;
};

thread_local std::unordered_set<const void*>* WritingPath::current_ = nullptr;

// Depth first with a stack of its own, or with a send per nested array when arrayToString is
// overridden (viaClass).
std::string writeArray(const Array& root, const ObjectView* viaClass) {
  struct Open {
    Array array;
    std::size_t next = 0;
  };
  std::vector<Open> stack{{root}};
  WritingPath path;
  path.enter(Value(root));
  // Arrays still open when a failure unwinds leave the path with it.
  struct Unwind {
    std::vector<Open>& stack;
    WritingPath& path;
    ~Unwind() {
      for (const Open& open : stack) path.leave(Value(open.array));
    }
  } unwind{stack, path};
  std::string out = "{";
  while (!stack.empty()) {
    Open& top = stack.back();
    if (top.next == top.array.size()) {
      out += '}';
      path.leave(Value(top.array));
      stack.pop_back();
      continue;
    }
    if (top.next > 0) out += ',';
    Value x = top.array[static_cast<std::int64_t>(++top.next)];
    if (!x.isArray()) {
      appendLeaf(out, x);
      continue;
    }
    if (viaClass) {  // the call it reaches enters x on the path when it writes x itself
      static const core::Symbol arrayToString("arrayToString");
      out += viaClass->send(arrayToString, x).str();
      continue;
    }
    path.enter(x);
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
// the end of the text, a later "{" there replacing what it read. When _stringToArray is
// overridden (viaClass), each nested level is read by sending it to the class instead, with this
// level's state.
Array readLevels(const Value& cText, std::int64_t& nPos, bool nested, const ObjectView* viaClass) {
  const std::string_view text = cText.str();
  std::vector<Array> levels(1);
  auto placeLevel = [&](Array sub) {
    if (levels.size() == 1 && !nested) {
      levels.front() = std::move(sub);
    } else {
      levels.back().add(Value(sub));
    }
  };
  auto closeLevel = [&] {
    Array sub = std::move(levels.back());
    levels.pop_back();
    placeLevel(std::move(sub));
  };
  auto sendLevel = [&](std::int64_t& pos) {
    static const core::Symbol stringToArrayLevel("_stringToArray");
    static const core::Symbol array("array");
    const Value state = core::newObject(core::DATAOBJECT());
    state.set(array, Value(levels.back()));
    Value next(pos + 1);  // past the "{"; the level leaves it on its "}"
    const Value sub = viaClass->send(stringToArrayLevel, cText, core::ref(next), state);
    if (!sub.isArray()) wrongKind("_stringToArray", sub);
    placeLevel(sub.array());
    pos = next.toInt();
  };
  const auto len = static_cast<std::int64_t>(text.size());
  auto at = [&](std::int64_t pos) { return text[static_cast<std::size_t>(pos - 1)]; };
  std::optional<Leaf> leaf;
  std::int64_t pos = nPos < 1 ? 1 : nPos;
  for (; pos <= len; ++pos) {
    const char c = at(pos);
    if (!leaf && c == '{') {
      if (viaClass) {
        sendLevel(pos);
      } else {
        levels.emplace_back();
      }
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

Value arrayToString(ObjectView cls, Args& a) {
  static const core::Symbol name("arrayToString");
  const Value& aArray = a.get(1);
  if (!aArray.isArray()) wrongKind("arrayToString", aArray);
  return Value(writeArray(aArray.array(), runsOwnMethod(cls, name) ? nullptr : &cls));
}

Value stringToArray(ObjectView self, Args& a) {
  return self.send("_stringToArray", a.get(1));
}

// _stringToArray (cText, @nPos, oParentState): nPos NIL means 1; oParentState only tells, by
// being NIL, that this is the outermost level.
Value stringToArrayLevel(ObjectView cls, Args& a) {
  static const core::Symbol name("_stringToArray");
  const Value& cText = a.get(1);
  if (!cText.isString()) wrongKind("_stringToArray", cText);
  Value& nPos = a[2];
  if (!nPos.isNil() && !nPos.isNumeric()) wrongKind("_stringToArray", nPos);
  std::int64_t pos = nPos.isNil() ? 1 : nPos.toInt();
  Array result =
      readLevels(cText, pos, !a.get(3).isNil(), runsOwnMethod(cls, name) ? nullptr : &cls);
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
