// StringBuilder. Appended pieces wait in a list and are joined into cString only when the whole
// text is needed, so a long run of appends costs time in proportion to the text, not to its
// square.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <rigprobe/core/arrays.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/core/text.h>
#include <rigprobe/toolbelt/stringbuilder.h>
#include <rigprobe/toolbelt/strings.h>
#include "core_internal/class_shortcuts.h"
#include "core_internal/native_state.h"
#include "core_internal/slot_handle.h"
#include "core_internal/text_buffer.h"

namespace toolbelt {

namespace {

const char kLineBreak[] = "\r\n";

// cString and nCapacity, found once when the class is defined.
struct Slots {
  core::SlotHandle text;
  core::SlotHandle capacity;
};

Slots& slots() {
  static Slots s;
  return s;
}

// The bytes appended since cString was last brought up to date: appending adds to them in
// place, without a new string value per append, and joining them makes the text without a copy.
// Beside them, what an append asks of the instance's class: whether it keeps this class's
// _convertValue, and where cString lives. An instance never changes its class, so both are
// asked once, at the first append.
struct Pending : core::NativeState {
  enum class Convert : unsigned char { Unknown, Own, Overridden };
  core::TextBuffer bytes;
  // The instance's cString slot (it lives as long as the instance); null where the class serves
  // the name otherwise.
  core::Value* text = nullptr;
  Convert convert = Convert::Unknown;
};

// The messages the methods send each other, so that a subclass's override takes effect.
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

// Whether the builder answers m with this class's own method.
bool runsOwn(core::ObjectView self, const core::Symbol& m) {
  static const core::ClassRep& stringBuilder = STRINGBUILDER().object().classRep();
  return core::methodOwner(self, m) == &stringBuilder;
}

// Sends m to the builder itself. When the builder would run this class's own method for it, the
// method is called in place: the send would reach the same code, and appends stay cheap.
template <class... A>
core::Value toSelf(core::ObjectView self, const core::Symbol& m, Method own, A&&... args) {
  if (runsOwn(self, m)) {
    return core::callWithArgs([&](core::Args& a) { return own(self, a); },
                              std::forward<A>(args)...);
  }
  return self.send(m, std::forward<A>(args)...);
}

[[gnu::noinline]] void learn(core::ObjectView self, Pending& st) {
  st.text = slots().text.place(self);
  st.convert =
      runsOwn(self, messages().convertValue) ? Pending::Convert::Own : Pending::Convert::Overridden;
}

Pending& learned(core::ObjectView self, Pending& st) {
  if (st.convert == Pending::Convert::Unknown) [[unlikely]]
    learn(self, st);
  return st;
}

// Whether the builder's _convertValue is this class's own.
bool ownsConvert(core::ObjectView self, Pending& st) {
  return learned(self, st).convert == Pending::Convert::Own;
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

Pending& state(core::ObjectView self) {
  return core::nativeState<Pending>(self);
}

core::TextBuffer& pending(core::ObjectView self) {
  return state(self).bytes;
}

// Drops the waiting bytes and their room.
void discard(core::TextBuffer& bytes) noexcept {
  (void)bytes.take();
}

// cString read as a member, for a class that serves it otherwise or a text that is none.
[[gnu::noinline]] void checkText(core::ObjectView self) {
  core::Value keep;
  const core::Value& text = slots().text.read(self, keep);
  if (!text.isString()) (void)text.str();  // raises
}

// A starting text given as something else than a string fails at the first append, as
// adding text to it would.
void addPiece(core::ObjectView self, Pending& to, std::string_view piece) {
  const core::Value* text = learned(self, to).text;
  if (!text || !text->isString()) [[unlikely]]
    checkText(self);
  to.bytes.put(piece);
}

void addPiece(core::ObjectView self, std::string_view piece) {
  addPiece(self, state(self), piece);
}

// Replaces the whole text, waiting pieces included.
void setText(core::ObjectView self, core::Value text) {
  slots().text.assign(self, std::move(text));
  discard(pending(self));
}

// cString with the waiting pieces joined in; none wait afterwards.
core::Value joined(core::ObjectView self) {
  core::Value keep;
  const core::Value& text = slots().text.read(self, keep);
  core::TextBuffer& waiting = pending(self);
  if (waiting.size() == 0) return text;
  core::Value result;
  if (text.str().empty()) {
    result = waiting.take();  // the waiting bytes become the text as they are
  } else {
    core::TextBuffer all;
    (void)all.room(text.str().size() + waiting.size());
    all.put(text.str());
    all.put(waiting.view());
    result = all.take();
  }
  setText(self, result);
  return result;
}

std::int64_t length(core::ObjectView self) {
  core::Value keep;
  return static_cast<std::int64_t>(slots().text.read(self, keep).str().size() +
                                   pending(self).size());
}

core::Value init(core::ObjectView self, core::Args& a) {
  slots().text.assign(self, a.get(1).isNil() ? core::Value("") : a.get(1));
  slots().capacity.assign(self, a.get(2).isNil() ? core::Value(0) : a.get(2));
  discard(pending(self));
  return self;
}

core::Value convertMethod(core::ObjectView, core::Args& a) {
  return convertValue(a.get(1), a.get(2).isTrue());
}

core::Value append(core::ObjectView self, core::Args& a) {
  const core::Value& x = a.get(1);
  Pending& to = state(self);
  if (x.isString() && ownsConvert(self, to)) {
    addPiece(self, to, x.str());  // what this class's _convertValue gives for a text: the text
  } else {
    const core::Value piece = toSelf(self, messages().convertValue, convertMethod, x);
    addPiece(self, piece.str());
  }
  return self;
}

core::Value appendLine(core::ObjectView self, core::Args& a) {
  if (!a.get(1).isNil()) toSelf(self, messages().append, append, a.get(1));
  addPiece(self, kLineBreak);
  return self;
}

// The break stands only between two non-empty pieces: no leading, trailing or double breaks.
core::Value appendLineValue(core::ObjectView self, core::Args& a) {
  const core::Value piece = toSelf(self, messages().convertValue, convertMethod, a.get(1), true);
  if (piece.str().empty()) return self;
  if (length(self) > 0) addPiece(self, kLineBreak);
  addPiece(self, piece.str());
  return self;
}

core::Value appendFormat(core::ObjectView self, core::Args& a) {
  addPiece(self, core::TRANSFORM(a.get(1), a.get(2)).str());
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
    addPiece(self, piece.str());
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
  core::Value keep;
  const core::Value& capacity = slots().capacity.read(self, keep);
  const core::Value text = joined(self);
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
    slots().text = core::SlotHandle::declare(c, "cString", core::Vis::Hidden);
    slots().capacity = core::SlotHandle::declare(c, "nCapacity", core::Vis::Hidden);
    core::declareNativeState<Pending>(c);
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
