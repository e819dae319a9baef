// JSON_SERIALIZE: values as JSON text, with reference cycles cut.
//
// Each thread has a writing context while an outermost call runs: the chain of arrays and
// objects being written, outermost first, and whether a cycle was cut. Calls made during that
// run (json_escape_self methods calling JSON_SERIALIZE for their members) join the context. The
// context is removed on every exit of the outermost call, also when a failure propagates, so a
// failed run never turns the thread's later calls into nested ones.
//
// Arrays and objects are written through borrowed handles, without references of their own: only
// a caller's code (a json_escape_self method, an error handler) could drop the last reference to
// one of them while it is written. Just before such code may run, every array and object on the
// chain takes a reference of its own.
#include "writer.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <vector>

#include "container.h"
#include "container_text.h"
#include "core/activation.h"
#include "core/borrowed.h"
#include "core/class_shortcuts.h"
#include "core/dates.h"
#include "core/error.h"
#include "core/klass.h"
#include "fixed_form.h"
#include "jsonkit/json.h"
#include "string_literal.h"

namespace jsonkit {

namespace {

// An array or object being written: its identity, where its value was found (valid until caller
// code runs), and from then on a reference of its own.
struct Link {
  const void* identity;
  const core::Value* source;
  core::Value held;
};

struct WriteContext {
  std::vector<Link> chain;       // the arrays and objects being written, outermost first
  std::size_t heldCount = 0;     // links of the chain, from the outermost, holding their values
  std::uint64_t callerRuns = 0;  // times a caller's code was about to run
  bool cycleCut = false;
};

// Before a caller's code may run (an error handler among it): the arrays and objects being
// written take a reference each.
void holdChain(WriteContext& ctx) {
  for (std::size_t i = ctx.heldCount; i < ctx.chain.size(); ++i) {
    ctx.chain[i].held = *ctx.chain[i].source;
  }
  ctx.heldCount = ctx.chain.size();
  ++ctx.callerRuns;
}

thread_local WriteContext* tlContext = nullptr;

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

// Marks an array or object as being written for the life of the scope.
class ChainLink {
 public:
  ChainLink(WriteContext& ctx, const core::Value& v) : ctx_(ctx) {
    ctx_.chain.push_back(Link{v.identity(), &v, core::Value()});
  }
  ~ChainLink() {
    ctx_.chain.pop_back();
    if (ctx_.heldCount > ctx_.chain.size()) ctx_.heldCount = ctx_.chain.size();
  }
  ChainLink(const ChainLink&) = delete;
  ChainLink& operator=(const ChainLink&) = delete;

 private:
  WriteContext& ctx_;
};

// Whether the container is already being written further up; records the cut if so.
bool recurs(WriteContext& ctx, const core::Value& v) {
  const void* id = v.identity();
  for (const Link& e : ctx.chain) {
    if (e.identity == id) {
      ctx.cycleCut = true;
      return true;
    }
  }
  if (ctx.chain.size() >= static_cast<std::size_t>(kMaxWriteDepth)) {
    holdChain(ctx);  // the caller's error handler runs inside raise
    core::raise(core::GenCode::Overflow, "Value nested too deeply to write as JSON",
                "JSON_SERIALIZE", {core::Value(static_cast<std::int64_t>(kMaxWriteDepth))});
  }
  return false;
}

void appendInteger(std::string& out, std::int64_t n) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

// "%f": fixed point with six decimals. A value that is not finite has no JSON number: null.
void appendFloat(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  fixed::appendSixDecimals(out, d);
}

void appendDate(std::string& out, const core::Value& d) {
  if (d.dateValue() == 0) {
    out += "null";
    return;
  }
  out.push_back('"');
  out += core::DTOS(d).str();
  out.push_back('"');
}

void appendValue(std::string& out, const core::Value& v, WriteContext& ctx);

void appendArray(std::string& out, const core::Value& v, WriteContext& ctx) {
  if (recurs(ctx, v)) {
    out += "null";
    return;
  }
  ChainLink link(ctx, v);
  const std::vector<core::Value>& items = core::borrowItems(v);
  out.push_back('[');
  // By position, re-reading the size: an element's json_escape_self may change the array.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendValue(out, items[i], ctx);
  }
  out.push_back(']');
}

// What JSON_Container's json_escape_self returns, under the container's lock.
void appendContainer(std::string& out, const core::Object& c, WriteContext& ctx) {
  core::Activation act("JSON_Container:json_escape_self", &container::classRep());
  std::lock_guard lock(c.syncLock());
  PropertyTable table(c);
  // A list of pairs that a subclass changed may fail to write, running the caller's handler.
  if (!table.flat()) holdChain(ctx);
  container::appendText(out, table, [&ctx](std::string& o, const core::Value& v) {
    const std::uint64_t before = ctx.callerRuns;
    appendValue(o, v, ctx);
    return ctx.callerRuns != before;
  });
}

void appendObject(std::string& out, const core::Value& v, WriteContext& ctx) {
  if (recurs(ctx, v)) {
    out += "null";
    return;
  }
  ChainLink link(ctx, v);
  const core::BorrowedObject o(v);
  if (container::writesAsContainer(o.get())) {
    appendContainer(out, o.get(), ctx);
    return;
  }
  static const core::Symbol escapeSelf("json_escape_self");
  if (!core::methodOwner(o.get(), escapeSelf)) {
    out += "null";
    return;
  }
  holdChain(ctx);
  const core::Value text = o.get().send(escapeSelf);
  // The method's text goes in unchanged; a result that is no text has no JSON form.
  if (text.isString()) {
    out += text.str();
  } else {
    out += "null";
  }
}

// The per-value step. Arrays and objects run as JSON_SERIALIZE and JSON_SERIALIZE_INTERNAL
// activations, so that methods called from here see the writer in their call stack; scalars
// call nothing and are written without them.
void appendValue(std::string& out, const core::Value& v, WriteContext& ctx) {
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
      out += v.isTrue() ? "true" : "false";
      return;
    case core::Kind::Date:
      appendDate(out, v);
      return;
    case core::Kind::Array: {
      core::Activation outer("JSON_SERIALIZE");
      core::Activation inner("JSON_SERIALIZE_INTERNAL");
      appendArray(out, v, ctx);
      return;
    }
    case core::Kind::Object: {
      core::Activation outer("JSON_SERIALIZE");
      core::Activation inner("JSON_SERIALIZE_INTERNAL");
      appendObject(out, v, ctx);
      return;
    }
    default:
      out += "null";
      return;  // NIL, code blocks
  }
}

}  // namespace

namespace writer {

void append(std::string& out, const core::Value& v) {
  if (tlContext) {
    appendValue(out, v, *tlContext);
    return;
  }
  OutermostRun run;
  appendValue(out, v, *tlContext);
}

}  // namespace writer

core::Value JSON_SERIALIZE(const core::Value& xValue, core::Value* lRecursionDetected) {
  std::string out;
  if (tlContext) {
    appendValue(out, xValue, *tlContext);
    return core::Value(std::move(out));
  }
  OutermostRun run;
  appendValue(out, xValue, *tlContext);
  if (lRecursionDetected) *lRecursionDetected = run.cycleCut() ? core::Value(true) : core::Value();
  return core::Value(std::move(out));
}

core::Value JSON_ESCAPE_STRING(const core::Value& cText) {
  std::string out;
  literal::appendQuoted(out, cText.isNil() ? std::string_view() : cText.str());
  return core::Value(std::move(out));
}

}  // namespace jsonkit
