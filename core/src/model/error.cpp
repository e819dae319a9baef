// Raising failures, the per-thread error handler and BREAK.
#include "core/error.h"

#include "core/klass.h"
#include "model/representations.h"

namespace core {

namespace {

thread_local Value handler;         // NIL: no handler installed
thread_local int handlerDepth = 0;  // a failure inside the handler itself is not re-handled

std::string describe(const Value& err) {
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
  Value old = handler;
  handler = bNew.isBlock() ? bNew : Value();
  return old;
}

void BREAK(Value x) {
  throw BreakSignal(std::move(x));
}

void raiseObject(const Value& err) {
  if (handler.isBlock() && handlerDepth == 0) {
    Block h = handler.block();
    ++handlerDepth;
    struct Leave {
      ~Leave() { --handlerDepth; }
    } leave;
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
