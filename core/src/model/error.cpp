// Raising failures, the per-thread error handler and BREAK.
#include <rigprobe/core/error.h>

#include <algorithm>
#include <new>

#include <rigprobe/core/convert.h>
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

// One argument of a failure as the exception text shows it: its type letter and, for a simple
// value, its text; a long text is cut, an array is named by its size and an object by its class,
// so that a failure on a large value does not copy it into the text.
std::string argumentText(const Value& a) {
  constexpr std::size_t kShown = 40;
  std::string text(1, a.typeLetter());
  switch (a.typeLetter()) {
    case 'A':
      return text + ":{" + std::to_string(a.array().size()) + " elements}";
    case 'O':
      return text + ":" + std::string(a.object().className());
    case 'B':
    case 'U':
      return text;
    case 'C': {
      std::string_view s = a.str();
      text += ":\"" + std::string(s.substr(0, kShown)) + (s.size() > kShown ? "...\"" : "\"");
      return text;
    }
    default:
      return text + ":" + VAR2CHAR(a).string();
  }
}

std::string memberText(const Object& o, const char* name) {
  Value v = o.get(name);
  if (v.isString()) return std::string(v.str());
  if (v.isNumeric()) return std::to_string(v.toInt());
  return {};
}

// What an ErrorObject holds, in one line: "description (operation) with arguments N:7, A:{3
// elements}; BASE/2, file name, OS error 2". Any other value raised is described by its type
// only: reading members it may not have would raise a failure of its own in place of it.
std::string describe(const Value& err) {
  if (!isErrorObject(err)) {
    return std::string("A value of type ") + err.typeLetter() + " that is no error object";
  }
  // Reading the members must not hand a failure to the thread's handler.
  ErrorBlockScope noHandler{Value()};
  try {
    Object o = err.object();
    std::string text = memberText(o, "description");
    if (auto op = memberText(o, "operation"); !op.empty()) text += " (" + op + ")";
    if (Value args = o.get("args"); args.isArray() && !args.array().empty()) {
      const char* sep = " with arguments ";
      for (const Value& a : args.array()) {
        text += sep + argumentText(a);
        sep = ", ";
      }
    }
    std::string where = memberText(o, "subSystem");
    if (auto code = memberText(o, "genCode"); !where.empty() && !code.empty()) where += "/" + code;
    if (auto file = memberText(o, "filename"); !file.empty()) {
      where += (where.empty() ? "" : ", ") + file;
    }
    if (Value os = o.get("osCode"); os.isNumeric() && os.toInt() != 0) {
      where += (where.empty() ? "OS error " : ", OS error ") + std::to_string(os.toInt());
    }
    if (!where.empty()) text += "; " + where;
    return text;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    // A subclass's own way of reading a member failed (or broke out): the exception still
    // carries the object.
    return "An error object whose members cannot be read";
  }
}

// A primitive that a library function or method applies on its caller's behalf (a checked
// access, LEN, "+", "[]") names the function or method the caller called: the innermost
// activation, unless that is a code block, which is the caller's own code, or the operation
// raised is on the stack already (a function naming itself). Failures about a message or member
// keep the name of that message or member.
void nameTheCalledOperation(ErrorInfo& info) {
  switch (info.genCode) {
    case GenCode::Argument:
    case GenCode::Bound:
    case GenCode::ZeroDiv:
    case GenCode::Conversion:
    case GenCode::Overflow:
      break;
    default:
      return;
  }
  const Activation* top = detail::activationTop;
  if (!top || top->frame.name.starts_with(detail::kBlockFramePrefix)) return;
  for (const Activation* a = top; a; a = a->outer) {
    if (a->frame.name == info.operation) return;
  }
  info.operation = std::string(top->frame.name);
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
  nameTheCalledOperation(info);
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
