// StringBuilder. Appended pieces wait in a list and are joined into cString only when the whole
// text is needed, so a long run of appends costs time in proportion to the text, not to its
// square.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/arrays.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/klass.h"
#include "core/text.h"
#include "core_internal/class_shortcuts.h"
#include "toolbelt/stringbuilder.h"
#include "toolbelt/strings.h"

namespace toolbelt {

namespace {

const char kLineBreak[] = "\r\n";

struct Slots {
  core::Symbol text{"cString"};
  core::Symbol capacity{"nCapacity"};
  core::Symbol pieces{"aPieces"};           // appended since the last join
  core::Symbol piecesLength{"nPiecesLen"};  // their bytes together
};

const Slots& slots() {
  static const Slots s;
  return s;
}

// The messages the methods send each other, so that a subclass's override takes part.
struct Messages {
  core::Symbol convertValue{"_convertValue"};
  core::Symbol append{"append"};
  core::Symbol appendFormat{"appendFormat"};
  core::Symbol appendLine{"appendLine"};
};

const Messages& messages() {
  static const Messages m;
  return m;
}

using Method = core::Value (*)(core::ObjectView, core::Args&);

// Sends m to the builder itself. When the builder would run this class's own method for it, the
// method is called in place: the send would reach the same code, and appends stay cheap.
template <class... A>
core::Value toSelf(core::ObjectView self, const core::Symbol& m, Method own, A&&... args) {
  static const core::ClassRep& stringBuilder = STRINGBUILDER().object().classRep();
  if (core::methodOwner(self, m) == &stringBuilder) {
    return core::callWithArgs([&](core::Args& a) { return own(self, a); },
                              std::forward<A>(args)...);
  }
  return self.send(m, std::forward<A>(args)...);
}

core::Value convertValue(const core::Value& x, bool nilAsEmpty) {
  switch (x.typeLetter()) {
    case 'C':
      return x;
    case 'D':
      return core::DTOC(x);
    case 'L':
      return core::Value(x.logical() ? "true" : "false");
    case 'U':
      if (nilAsEmpty) return core::Value("");
      [[fallthrough]];
    default:
      return core::VAR2CHAR(x);
  }
}

std::int64_t piecesLength(core::ObjectView self) {
  return self.ivar(slots().piecesLength).toInt();
}

// A starting text given as something else than a string fails at the first append, as
// adding text to it would.
void requireTextKind(core::ObjectView self) {
  (void)self.ivar(slots().text).str();
}

void addPiece(core::ObjectView self, const core::Value& piece) {
  requireTextKind(self);
  const auto bytes = static_cast<std::int64_t>(piece.str().size());
  if (bytes == 0) return;
  self.ivar(slots().pieces).array().add(piece);
  self.ivar(slots().piecesLength) = core::Value(piecesLength(self) + bytes);
}

// Replaces the whole text, waiting pieces included.
void setText(core::ObjectView self, core::Value text) {
  self.ivar(slots().text) = std::move(text);
  core::ASIZE(self.ivar(slots().pieces), 0);
  self.ivar(slots().piecesLength) = core::Value(0);
}

// cString with the waiting pieces joined in; the pieces list is empty afterwards.
core::Value& joined(core::ObjectView self) {
  core::Value& text = self.ivar(slots().text);
  if (piecesLength(self) == 0) return text;
  core::Array pieces = self.ivar(slots().pieces).array();
  std::string all;
  all.reserve(text.str().size() + static_cast<std::size_t>(piecesLength(self)));
  all.append(text.str());
  for (const core::Value& piece : pieces) all.append(piece.str());
  setText(self, core::Value(std::move(all)));
  return text;
}

std::int64_t length(core::ObjectView self) {
  return static_cast<std::int64_t>(self.ivar(slots().text).str().size()) + piecesLength(self);
}

core::Value init(core::ObjectView self, core::Args& a) {
  self.ivar(slots().text) = a.get(1).isNil() ? core::Value("") : a.get(1);
  self.ivar(slots().capacity) = a.get(2).isNil() ? core::Value(0) : a.get(2);
  self.ivar(slots().pieces) = core::Array();
  self.ivar(slots().piecesLength) = core::Value(0);
  return self;
}

core::Value convertMethod(core::ObjectView, core::Args& a) {
  return convertValue(a.get(1), a.get(2).isTrue());
}

core::Value append(core::ObjectView self, core::Args& a) {
  addPiece(self, toSelf(self, messages().convertValue, convertMethod, a.get(1)));
  return self;
}

core::Value appendLine(core::ObjectView self, core::Args& a) {
  if (!a.get(1).isNil()) toSelf(self, messages().append, append, a.get(1));
  addPiece(self, core::Value(kLineBreak));
  return self;
}

// The break stands only between two non-empty pieces: no leading, trailing or double breaks.
core::Value appendLineValue(core::ObjectView self, core::Args& a) {
  const core::Value piece = toSelf(self, messages().convertValue, convertMethod, a.get(1), true);
  if (piece.str().empty()) return self;
  if (length(self) > 0) addPiece(self, core::Value(kLineBreak));
  addPiece(self, piece);
  return self;
}

core::Value appendFormat(core::ObjectView self, core::Args& a) {
  addPiece(self, core::TRANSFORM(a.get(1), a.get(2)));
  return self;
}

core::Value appendFormatLine(core::ObjectView self, core::Args& a) {
  toSelf(self, messages().appendFormat, appendFormat, a.get(1), a.get(2));
  toSelf(self, messages().appendLine, appendLine);
  return self;
}

// Where insert puts its text into a text of that length: after the first nPos characters
// (fractions cut off, nothing before the start), or nullopt for the end. nPos is compared as a
// number, so that any size at or past the end appends, also one no integer holds and NaN,
// which no length exceeds.
std::optional<std::size_t> insertionPoint(const core::Value& nPos, std::int64_t length) {
  if (nPos.isInteger()) {
    const std::int64_t pos = nPos.intUnchecked();
    if (pos >= length) return std::nullopt;
    return static_cast<std::size_t>(std::max<std::int64_t>(pos, 0));
  }
  const double pos = nPos.toDouble();  // raises for a position of another kind
  if (!(pos < static_cast<double>(length))) return std::nullopt;
  return pos <= 0 ? 0 : static_cast<std::size_t>(pos);
}

core::Value insert(core::ObjectView self, core::Args& a) {
  const core::Value piece = toSelf(self, messages().convertValue, convertMethod, a.get(1));
  const std::optional<std::size_t> at = insertionPoint(a.get(2), length(self));
  if (!at) {
    addPiece(self, piece);
    return self;
  }
  std::string text(joined(self).str());
  text.insert(*at, piece.str());
  setText(self, core::Value(std::move(text)));
  return self;
}

core::Value replace(core::ObjectView self, core::Args& a) {
  setText(self, core::STRTRAN(joined(self), a.get(1), a.get(2), a.get(3), a.get(4)));
  return self;
}

core::Value clear(core::ObjectView self, core::Args&) {
  setText(self, core::Value(""));
  return self;
}

core::Value lengthMethod(core::ObjectView self, core::Args&) {
  return core::Value(length(self));
}

core::Value toString(core::ObjectView self, core::Args&) {
  const core::Value& capacity = self.ivar(slots().capacity);
  const core::Value& text = joined(self);
  // Only a capacity that cuts the text takes LEFT: one beyond it leaves the text whole, and so
  // does NaN, which orders after every number.
  const bool cuts = capacity > core::Value(0) && capacity < core::Value(text.str().size());
  return cuts ? core::LEFT(text, capacity) : text;
}

core::Value asArray(core::ObjectView self, core::Args&) {
  return STRSPLIT(joined(self), core::Value(kLineBreak));
}

core::Value nothing(core::ObjectView self, core::Args&) {
  return self;
}

}  // namespace

core::Value STRINGBUILDER() {
  return core::defineClass("StringBuilder", [](core::ClassBuilder& c) {
    c.var("cString", core::Vis::Hidden);
    c.var("nCapacity", core::Vis::Hidden);
    c.var("aPieces", core::Vis::Hidden);
    c.var("nPiecesLen", core::Vis::Hidden);
    c.method("_convertValue", convertMethod, core::Plain, core::Vis::Hidden);
    const std::pair<const char*, Method> exported[] = {
        {"init", init},
        {"append", append},
        {"appendLine", appendLine},
        {"appendLineValue", appendLineValue},
        {"appendFormat", appendFormat},
        {"appendFormatLine", appendFormatLine},
        {"insert", insert},
        {"replace", replace},
        {"clear", clear},
        {"length", lengthMethod},
        {"toString", toString},
        {"asArray", asArray},
    };
    for (const auto& [name, fn] : exported) c.method(name, fn);
    c.classMethod("initClass", nothing);
  });
}

}  // namespace toolbelt
