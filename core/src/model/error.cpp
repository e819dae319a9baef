// Raising failures, the per-thread error handler and BREAK.
#include <rigprobe/core/error.h>

#include <algorithm>

#include <rigprobe/core/klass.h>
#include "model/representations.h"

namespace core {

namespace {

thread_local Value handler;  // NIL: no handler installed

// The handlers running on this thread, innermost first, each with the number of guarded
// regions open when it started. A failure inside a running handler is not handed to that same
// handler again unless a guarded region has been opened since it started: a handler that fails
// itself would otherwise run without end, while one that guards operations of its own (or
// installs another handler) gets them handled like any other code.
struct RunningHandler {
  const void* block;
  int regions;
  const RunningHandler* outer;
};
thread_local const RunningHandler* running = nullptr;
thread_local int openRegions = 0;

bool mayRun(const Value& h) noexcept {
  for (const RunningHandler* r = running; r; r = r->outer) {
    if (r->block == h.identity() && openRegions <= r->regions) return false;
  }
  return true;
}

// Whether v is an instance of the error class or of a subclass; by the classes themselves, so
// that no name is copied while a failure is being raised.
bool isErrorObject(const Value& v) {
  if (!v.isObject()) return false;
  const ClassRep* error = &ERRORCLASS().object().classRep();
  const ClassRep* cls = &v.object().classRep();
  return cls == error ||
         std::find(cls->ancestors.begin(), cls->ancestors.end(), error) != cls->ancestors.end();
}

// The description and operation of an ErrorObject. Any other value raised is described by its
// type only: reading members it may not have would raise a failure of its own in place of it.
std::string describe(const Value& err) {
  if (!isErrorObject(err)) {
    return std::string("A value of type ") + err.typeLetter() + " that is no error object";
  }
  std::string text;
  Object o = err.object();
  Value d = o.get("description");
  Value op = o.get("operation");
  if (d.isString()) text = std::string(d.str());
  if (op.isString() && !op.str().empty()) text += " (" + std::string(op.str()) + ")";
  return text;
}

}  // namespace

ErrorException::ErrorException(Value errorObject)
    : error_(std::move(errorObject)), what_(describe(error_)) {}

Value ERRORBLOCK() {
  return handler;
}

Value ERRORBLOCK(const Value& bNew) {
  if (!bNew.isBlock() && !bNew.isNil()) {
    raise(GenCode::Argument, "Code block required", "ERRORBLOCK", {bNew});
  }
  Value old = handler;
  handler = bNew;
  return old;
}

namespace detail {
GuardedRegion::GuardedRegion() noexcept {
  ++openRegions;
}
GuardedRegion::~GuardedRegion() {
  --openRegions;
}
}  // namespace detail

void BREAK(Value x) {
  throw BreakSignal(std::move(x));
}

void raiseObject(const Value& err) {
  if (handler.isBlock() && mayRun(handler)) {
    Block h = handler.block();
    const RunningHandler self{handler.identity(), openRegions, running};
    running = &self;
    struct Leave {
      const RunningHandler* outer;
      ~Leave() { running = outer; }
    } leave{self.outer};
    h(err);  // a breaking handler leaves here by BREAK
  }
  throw ErrorException(err);
}

void raise(ErrorInfo info) {
  Object err = ERRORCLASS().send("new").object();
  err.set("genCode", static_cast<int>(info.genCode));
  err.set("description", std::move(info.description));
  err.set("operation", std::move(info.operation));
  err.set("args", info.args.empty() ? Value() : Value(info.args));
  err.set("filename", std::move(info.filename));
  err.set("subSystem", std::move(info.subSystem));
  err.set("subCode", info.subCode);
  err.set("osCode", info.osCode);
  err.set("severity", 2);
  err.set("canRetry", false);
  err.set("canDefault", false);
  err.set("canSubstitute", false);
  err.set("tries", 0);
  raiseObject(Value(err));
}

void raise(GenCode code, std::string description, std::string operation,
           std::initializer_list<Value> args) {
  ErrorInfo info;
  info.genCode = code;
  info.subCode = static_cast<int>(code);
  info.description = std::move(description);
  info.operation = std::move(operation);
  info.args = Array(args);
  raise(std::move(info));
}

Block breakingHandler() {
  return Block([](Args& a) -> Value { BREAK(a.get(1)); });
}

Block silentBreakingHandler() {
  return Block([](Args&) -> Value { BREAK(); });
}

}  // namespace core
