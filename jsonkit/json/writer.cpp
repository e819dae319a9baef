// JSON_SERIALIZE: values as JSON text, with reference cycles cut.
//
// Each thread has a writing context while an outermost call runs: the chain of arrays and
// objects being written, outermost first, and whether a cycle was cut. Calls made during that
// run (json_escape_self methods calling JSON_SERIALIZE for their members) join the context. The
// context is removed on every exit of the outermost call, also when a failure propagates, so a
// failed run never turns the thread's later calls into nested ones.
//
// Arrays and objects are written through views, without references of their own, and
// without activations on the call stack: only a caller's code (a json_escape_self method, an
// error handler) could drop the last reference to one of them while it is written, or look at the
// stack. Just before such code may run, every array and object on the chain takes a reference of
// its own and the activations that write it are pushed, in order.
#include "writer.h"

#include <cmath>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "container.h"
#include "container_text.h"
#include "decimal_digits.h"
#include <rigprobe/core/activation.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/error.h>
#include "core_internal/class_shortcuts.h"
#include "core_internal/views.h"
#include "fixed_form.h"
#include <rigprobe/jsonkit/json.h>
#include "memory_guard.h"
#include "property_table.h"
#include "string_literal.h"

namespace jsonkit {

namespace {

class ChainLink;

struct WriteContext {
  // The arrays and objects being written, outermost first: what each is (for the cycle test,
  // which reads these alone) and its link.
  struct Link {
    const void* identity;
    ChainLink* link;
  };
  std::vector<Link> chain;
  std::size_t shownCount = 0;  // links of the chain, from the outermost, that are shown
  bool cycleCut = false;
  // What the containers being written read under their locks and write after giving them back
  // (see appendProperties): the text of their pairs that follows their first array or object,
  // and those arrays and objects, each with where the text before it ends. Each container's part
  // from its own start on, nested ones after it.
  struct Deferred {
    std::size_t textEnd;
    core::Value value;
  };
  core::TextBuffer deferredText;
  std::vector<Deferred> deferred;
  const core::ClassRep* containerClass = &container::classRep();
};

thread_local WriteContext* tlContext = nullptr;

// The length of the text of the thread's last outermost JSON_SERIALIZE. Programs write documents
// of much the same size again and again: room for that much, made at once, saves the copies of
// growing the text by doubling to it.
thread_local std::size_t tlLastLength = 0;
constexpr std::size_t kMostRoomAhead = std::size_t{64} << 20;

std::size_t outermostRoom() noexcept {
  const std::size_t n = tlLastLength;
  return n > kMostRoomAhead ? kMostRoomAhead : n + n / 16;
}

// Owns the thread's context for the duration of an outermost call.
class OutermostRun {
 public:
  OutermostRun() { tlContext = &context_; }
  ~OutermostRun() { tlContext = nullptr; }
  OutermostRun(const OutermostRun&) = delete;
  OutermostRun& operator=(const OutermostRun&) = delete;
  bool cycleCut() const noexcept { return context_.cycleCut; }

 private:
  WriteContext context_;
};

// An array or object being written, for the life of the scope: on the chain for the cycle test,
// reached through where its value was found. Once shown (before a caller's code may run) it
// holds a reference of its own and stands on the call stack as the writer's activations that
// write it: JSON_SERIALIZE, JSON_SERIALIZE_INTERNAL and, for a container, its json_escape_self.
// Until then neither is needed, for nothing could drop the value or look at the stack.
class ChainLink {
 public:
  ChainLink(WriteContext& ctx, const core::Value& v) : ctx_(ctx), source_(&v) {
    ctx_.chain.push_back(WriteContext::Link{v.identity(), this});
  }
  ~ChainLink() {
    while (shown_ > 0) frames_[--shown_].~Activation();
    ctx_.chain.pop_back();
    if (ctx_.shownCount > ctx_.chain.size()) ctx_.shownCount = ctx_.chain.size();
  }
  ChainLink(const ChainLink&) = delete;
  ChainLink& operator=(const ChainLink&) = delete;

  // Before anything is shown: the value is written by JSON_Container's json_escape_self.
  void writtenAsContainer() noexcept { frameCount_ = 3; }

  void show() {
    held_ = *source_;
    static const std::string_view names[] = {"JSON_SERIALIZE", "JSON_SERIALIZE_INTERNAL",
                                             "JSON_Container:json_escape_self"};
    for (; shown_ < frameCount_; ++shown_) {
      const core::ClassRep* cls = shown_ == 2 ? &container::classRep() : nullptr;
      new (&frames_[shown_]) core::Activation(names[shown_], cls);
    }
  }

 private:
  WriteContext& ctx_;
  const core::Value* source_;  // valid until a caller's code runs
  core::Value held_;
  int frameCount_ = 2;
  int shown_ = 0;
  union {
    core::Activation frames_[3];
  };
};

// Before a caller's code may run (an error handler among it): every link of the chain is shown.
void showChain(WriteContext& ctx) {
  for (std::size_t i = ctx.shownCount; i < ctx.chain.size(); ++i) ctx.chain[i].link->show();
  ctx.shownCount = ctx.chain.size();
}

// Whether the container is already being written further up; records the cut if so.
bool recurs(WriteContext& ctx, const core::Value& v) {
  const void* id = v.identity();
  for (const WriteContext::Link& e : ctx.chain) {
    if (e.identity == id) {
      ctx.cycleCut = true;
      return true;
    }
  }
  if (ctx.chain.size() >= static_cast<std::size_t>(kMaxWriteDepth)) {
    showChain(ctx);  // the caller's error handler runs inside raise
    core::Activation outer("JSON_SERIALIZE");
    core::Activation inner("JSON_SERIALIZE_INTERNAL");
    core::raise(core::GenCode::Overflow, "Value nested too deeply to write as JSON",
                "JSON_SERIALIZE", {core::Value(static_cast<std::int64_t>(kMaxWriteDepth))});
  }
  return false;
}

// Whether the nesting has a level left for one more array or object, beyond the chain and the
// unlinked levels around the chain's innermost end.
bool levelLeft(const WriteContext& ctx, std::size_t unlinked) noexcept {
  return ctx.chain.size() + unlinked < static_cast<std::size_t>(kMaxWriteDepth);
}

// Whether the arrays and objects of the chain still hold what they held when their writing
// began: no caller's code has run since (running it shows the chain). Each of them then holds the
// next, so one that holds no array or object is none of them, and needs no cycle test.
bool chainAsRead(const WriteContext& ctx) noexcept {
  return ctx.shownCount == 0;
}

void appendInteger(core::TextBuffer& out, std::int64_t n) {
  char* p = out.room(digits::kRoom);
  out.commit(static_cast<std::size_t>(digits::writeSigned(p, n) - p));
}

// "%f": fixed point with six decimals. A value that is not finite has no JSON number: null.
void appendFloat(core::TextBuffer& out, double d) {
  if (!std::isfinite(d)) {
    out.put("null");
    return;
  }
  fixed::appendSixDecimals(out, d);
}

void appendDate(core::TextBuffer& out, const core::Value& d) {
  if (d.dateValue() == 0) {
    out.put("null");
    return;
  }
  out.put('"');
  out.put(core::DTOS(d).str());
  out.put('"');
}

void appendValue(core::TextBuffer& out, const core::Value& v, WriteContext& ctx);

bool writtenInPlace(const core::Value& v) noexcept {
  return v.kind() != core::Kind::Array && v.kind() != core::Kind::Object;
}

// When v is an array of nothing but values written in place (the empty array among them), its
// elements, provided that fits: the nesting has a level left for it. Else null. Such an array can
// neither recur nor lock nor reach a caller's code, so it is written without a link of its own (a
// container writes it under its lock), as a number is.
const core::ArrayItems* scalarArray(const core::Value& v, bool fits) {
  if (!v.isArray() || !fits) return nullptr;
  const core::ArrayItems& items = core::ArrayView(v).items();
  for (const core::Value& e : items) {
    if (!writtenInPlace(e)) return nullptr;
  }
  return &items;
}

// Writes lead and v when v is a short text without a byte to escape or a whole number, the
// kinds most values are, in one room; false, with nothing written, for any other value.
[[gnu::always_inline]] inline bool appendCommonScalar(core::TextBuffer& out, char lead,
                                                      const core::Value& v) {
#if defined(__SSE2__)
  literal::InlineText text;
  if (literal::plainInlineText(v, text)) {
    char* const p = out.room(literal::kInlineRoom);
    out.commit(static_cast<std::size_t>(literal::putInline(p, lead, text) - p));
    return true;
  }
#endif
  if (v.isInteger()) {
    char* const p = out.room(1 + digits::kRoom);
    *p = lead;
    out.commit(static_cast<std::size_t>(digits::writeSigned(p + 1, v.intUnchecked()) - p));
    return true;
  }
  return false;
}

void appendElements(core::TextBuffer& out, const core::ArrayItems& items, WriteContext& ctx) {
  char lead = '[';
  // By position, re-reading the size: an element's json_escape_self may change the array.
  for (std::size_t i = 0; i < items.size(); ++i, lead = ',') {
    const core::Value& e = items[i];
    if (appendCommonScalar(out, lead, e)) continue;
    if (e.isString()) {
      literal::appendQuotedAfter(out, lead, e.str());
      continue;
    }
    out.put(lead);
    if (e.isFloat()) {
      appendFloat(out, e.floatUnchecked());
    } else {
      appendValue(out, e, ctx);
    }
  }
  if (lead == '[') {
    out.put("[]");
  } else {
    out.put(']');
  }
}

void appendElements(core::TextBuffer& out, const core::Value& v, WriteContext& ctx) {
  appendElements(out, core::ArrayView(v).items(), ctx);
}

void appendArray(core::TextBuffer& out, const core::Value& v, WriteContext& ctx) {
  // Holding no array or object, it reaches no caller's code, and is not on the chain.
  if (const core::ArrayItems* items = scalarArray(v, levelLeft(ctx, 0) && chainAsRead(ctx))) {
    appendElements(out, *items, ctx);
    return;
  }
  if (recurs(ctx, v)) {
    out.put("null");
    return;
  }
  ChainLink link(ctx, v);
  appendElements(out, v, ctx);
}

// Gives back what a container deferred once its text is written, also when writing it failed.
class DeferredPart {
 public:
  explicit DeferredPart(WriteContext& ctx) noexcept
      : ctx_(ctx), textStart_(ctx.deferredText.size()), start_(ctx.deferred.size()) {}
  ~DeferredPart() {
    ctx_.deferredText.shrinkTo(textStart_);
    ctx_.deferred.resize(start_);
  }
  DeferredPart(const DeferredPart&) = delete;
  DeferredPart& operator=(const DeferredPart&) = delete;
  std::size_t textStart() const noexcept { return textStart_; }
  std::size_t start() const noexcept { return start_; }

 private:
  WriteContext& ctx_;
  std::size_t textStart_;
  std::size_t start_;
};

// What follows a container's pairs read under its lock, once the lock is given back: its deferred
// arrays and objects, each after the text of the pairs before it (part), and the failure of a
// pair that was none. Those need the container's link (see appendProperties, whose out, start
// and self these are); false when the container was on the chain after all and written as null.
[[gnu::noinline]] bool appendRest(core::TextBuffer& out, std::size_t start, const core::Value* self,
                                  const DeferredPart* part, const core::Value& brokenPair,
                                  std::size_t brokenAt, WriteContext& ctx) {
  std::optional<ChainLink> link;
  if (self) {
    if (recurs(ctx, *self)) {
      out.shrinkTo(start);
      out.put("null");
      return false;
    }
    link.emplace(ctx, *self);
    link->writtenAsContainer();
  }
  if (part) {
    // By position: writing an array or object defers its own after these, which can move them.
    const std::size_t end = ctx.deferred.size();
    const std::size_t textEnd = ctx.deferredText.size();
    std::size_t from = part->textStart();
    for (std::size_t k = part->start(); k < end; ++k) {
      const std::size_t until = ctx.deferred[k].textEnd;
      const core::Value value = std::move(ctx.deferred[k].value);
      out.put(ctx.deferredText.view().substr(from, until - from));
      from = until;
      appendValue(out, value, ctx);
    }
    if (textEnd > from) out.put(ctx.deferredText.view().substr(from, textEnd - from));
  }
  if (brokenAt != PropertyTable::npos) {
    showChain(ctx);  // the caller's handler runs inside raise
    PropertyTable::raiseBrokenPair(brokenPair, brokenAt);
  }
  return true;
}

// What JSON_Container's json_escape_self returns. The container's lock is held only while its
// properties are read, never while another container is written: two threads writing two
// containers that hold each other would otherwise take the two locks in opposite orders. Under
// the lock, the pairs are written as far as the first array or object; from there on their
// text is written aside and each array or object is copied. Once the lock is given back, the
// text aside and the arrays and objects are written in turn. The text is the container as it
// stood at that moment.
//
// self is the value the container was reached through when the container still needs its link
// on the chain, or null. Its link and its cycle test wait until its properties turn out to hold
// an array or object to write after the lock (or a pair to fail on): a container that holds none
// reaches no caller's code, nor is it on the chain while the chain is as read (chainAsRead), and
// most containers are such. One found on the chain after all gives back its text and is written
// as null.
void appendProperties(core::TextBuffer& out, core::ObjectView c, bool ownClass,
                      const core::Value* self, WriteContext& ctx) {
  const std::size_t start = out.size();
  std::optional<DeferredPart> part;  // once an array or object is deferred
  core::Value brokenPair;  // a pair that a subclass made no pair, to fail on after the lock
  std::size_t brokenAt = PropertyTable::npos;
  char lead = '{';  // before each pair: the opening brace, then commas
  const bool arraysFit = levelLeft(ctx, self ? 1 : 0);
  {
    std::lock_guard lock(c.syncLock());
    PropertyTable table(core::nativeState<ContainerState>(c), ownClass);
    core::TextBuffer* to = &out;
    const auto writePair = [&](const core::Value& key, const core::Value& value)
        __attribute__((always_inline)) {
#if defined(__SSE2__)
      literal::InlineText keyText;
      if (literal::plainInlineText(key, keyText)) {
        // A short key and a short text or a whole number, as most pairs are, in one room.
        literal::InlineText text;
        if (literal::plainInlineText(value, text)) {
          char* const p = to->room(2 * literal::kInlineRoom);
          char* const end = literal::putInline(literal::putInline(p, lead, keyText), ':', text);
          to->commit(static_cast<std::size_t>(end - p));
          return;
        }
        if (value.isInteger()) {
          char* const p = to->room(literal::kInlineRoom + 1 + digits::kRoom);
          char* const colon = literal::putInline(p, lead, keyText);
          *colon = ':';
          to->commit(
              static_cast<std::size_t>(digits::writeSigned(colon + 1, value.intUnchecked()) - p));
          return;
        }
        char* const p = to->room(literal::kInlineRoom);
        to->commit(static_cast<std::size_t>(literal::putInline(p, lead, keyText) - p));
      } else
#endif
      {
        container::appendKey(*to, lead, key);
      }
      // Texts and whole numbers, which most properties hold, without a call.
      if (appendCommonScalar(*to, ':', value)) return;
      if (value.isString()) {
        literal::appendQuotedAfter(*to, ':', value.str());
        return;
      }
      to->put(':');
      if (writtenInPlace(value)) {
        appendValue(*to, value, ctx);  // no array, no object: nothing that locks or calls out
      } else if (const core::ArrayItems* items = scalarArray(value, arraysFit)) {
        appendElements(*to, *items, ctx);
      } else {
        if (!part) {
          part.emplace(ctx);
          to = &ctx.deferredText;
        }
        ctx.deferred.push_back(WriteContext::Deferred{ctx.deferredText.size(), value});
      }
    };
    if (const PropertyStore* flat = table.flatStore()) {
      // Nothing written under the lock runs a caller's code: the properties stay where they are.
      const PropertyStore::Property* props = flat->data();
      for (std::size_t i = 0, n = flat->size(); i < n; ++i, lead = ',') {
        writePair(props[i].key, props[i].value);
      }
    } else {
      const std::size_t n = table.size();
      for (std::size_t i = 0; i < n; ++i, lead = ',') {
        if (!table.isPair(i)) {
          brokenPair = table.rawPair(i);
          brokenAt = i;
          break;
        }
        writePair(table.key(i), table.value(i));
      }
    }
  }
  if (lead == '{') out.put('{');  // no pair
  if ((part || brokenAt != PropertyTable::npos) &&
      !appendRest(out, start, self, part ? &*part : nullptr, brokenPair, brokenAt, ctx)) {
    return;
  }
  out.put('}');
}

void appendObject(core::TextBuffer& out, const core::Value& v, WriteContext& ctx) {
  const core::ObjectView o(v);
  // A JSON_Container itself, with a level left for it, makes its link once it needs one.
  const bool ownClass = &o.classRep() == ctx.containerClass;
  if (ownClass && !o.isClassObject() && levelLeft(ctx, 0) && chainAsRead(ctx)) {
    appendProperties(out, o, true, &v, ctx);
    return;
  }
  if (recurs(ctx, v)) {
    out.put("null");
    return;
  }
  ChainLink link(ctx, v);
  if (container::writesAsContainer(o)) {
    link.writtenAsContainer();
    appendProperties(out, o, ownClass, nullptr, ctx);
    return;
  }
  static const core::Symbol escapeSelf("json_escape_self");
  if (!core::methodOwner(o, escapeSelf)) {
    out.put("null");
    return;
  }
  showChain(ctx);
  const core::Value text = v.send(escapeSelf);
  // The method's text goes in unchanged; a result that is no text has no JSON form.
  if (text.isString()) {
    out.put(text.str());
  } else {
    out.put("null");
  }
}

// The per-value step. Arrays and objects are written as links of the chain, which show the
// writer's activations to the caller's code they reach.
void appendValue(core::TextBuffer& out, const core::Value& v, WriteContext& ctx) {
  switch (v.kind()) {
    case core::Kind::String:
      literal::appendQuoted(out, v.str());
      return;
    case core::Kind::Integer:
      appendInteger(out, v.intUnchecked());
      return;
    case core::Kind::Float:
      appendFloat(out, v.floatUnchecked());
      return;
    case core::Kind::Logical:
      out.put(v.isTrue() ? "true" : "false");
      return;
    case core::Kind::Date:
      appendDate(out, v);
      return;
    case core::Kind::Array:
      appendArray(out, v, ctx);
      return;
    case core::Kind::Object:
      appendObject(out, v, ctx);
      return;
    default:
      out.put("null");
      return;  // NIL, code blocks
  }
}

}  // namespace

namespace writer {

void append(core::TextBuffer& out, const core::Value& v) {
  if (tlContext) {
    appendValue(out, v, *tlContext);
    return;
  }
  OutermostRun run;
  appendValue(out, v, *tlContext);
}

void appendContainerText(core::TextBuffer& out, core::ObjectView c) {
  const bool ownClass = &c.classRep() == &container::classRep();
  if (tlContext) {
    appendProperties(out, c, ownClass, nullptr, *tlContext);
    return;
  }
  OutermostRun run;
  appendProperties(out, c, ownClass, nullptr, *tlContext);
}

}  // namespace writer

// The failure of an allocation is raised once this call's links are off the chain (and an
// outermost call's context is gone), so the caller's handler finds the writer as it would after
// the call.
core::Value JSON_SERIALIZE(const core::Value& xValue, core::Value* lRecursionDetected) {
  return memoryGuarded("JSON_SERIALIZE", [&] {
    core::TextBuffer out;
    if (tlContext) {
      appendValue(out, xValue, *tlContext);
      return out.take();
    }
    OutermostRun run;
    const std::size_t room = outermostRoom();
    if (room > 0) out.room(room);
    appendValue(out, xValue, *tlContext);
    if (lRecursionDetected)
      *lRecursionDetected = run.cycleCut() ? core::Value(true) : core::Value();
    tlLastLength = out.size();
    // A text far shorter than the room made for it keeps a copy of its own instead.
    if (out.size() < room / 2) return core::Value(out.view());
    return out.take();
  });
}

core::Value JSON_ESCAPE_STRING(const core::Value& cText) {
  core::Activation act("JSON_ESCAPE_STRING");
  return memoryGuarded("JSON_ESCAPE_STRING", [&] {
    core::TextBuffer out;
    literal::appendQuoted(out, cText.isNil() ? std::string_view() : cText.str());
    return out.take();
  });
}

}  // namespace jsonkit
