// The standard error handler: what happens to a failure that no guarded region recovers.
// The program cannot go on safely, so the failure is shown and the process ends at once.
#include <cstdio>
#include <cstdlib>

#include "app/terminal_text.h"
#include <rigprobe/core/activation.h>
#include <rigprobe/core/app.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/core/error.h>
#include <rigprobe/core/klass.h>

namespace core {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kBoxTitle = "Programmfehler";

// Reads one member for the report; a member that cannot be read shows as nothing rather than
// raising a second failure inside the handler.
std::string member(const Value& err, const char* name) {
  try {
    Value v = err.get(name);
    if (v.isNil()) return {};
    return v.isString() ? v.string() : VAR2CHAR(v).string();
  } catch (...) {
    return {};
  }
}

std::string argumentsLine(const Value& err) {
  Value args;
  try {
    args = err.get("args");
  } catch (...) {
    return {};
  }
  if (!args.isArray() || args.array().empty()) return {};
  std::string line = "Argumente:";
  for (const Value& a : args.array()) {
    line += std::string(" ") + a.typeLetter() + ":" + VAR2CHAR(a).string();
  }
  return line + kCrLf;
}

std::string errorObjectText(const Value& err) {
  std::string text = "Fehler " + member(err, "subSystem") + "/" + member(err, "genCode") + ": " +
                     member(err, "description") + kCrLf;
  if (auto op = member(err, "operation"); !op.empty()) text += "Operation: " + op + kCrLf;
  text += argumentsLine(err);
  if (auto file = member(err, "filename"); !file.empty()) text += "Datei: " + file + kCrLf;
  return text;
}

// The activations the failure passed through, innermost first, without the handler's own.
std::string callStack() {
  std::string text = "Aufrufe:";
  for (int n = 1;; ++n) {
    std::string name = PROCNAME(n);
    if (name.empty()) break;
    text += std::string(kCrLf) + "  " + name + "(" + std::to_string(PROCLINE(n)) + ")";
  }
  return text + kCrLf;
}

void showFailure(const std::string& text) {
  std::string shown = detail::terminalText(text);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fflush(stderr);
  if (hasDisplay()) {
    try {
      CONFIRMBOX(Value(), text, kBoxTitle, MB_OK, MB_ICONERROR);
    } catch (...) {
      // The text is on standard error already.
    }
  }
}

}  // namespace

std::string failureText(const Value& oErr) {
  // Reading the report must not call the handler that is reporting.
  ErrorBlockScope noHandler{Value()};
  try {
    if (oErr.isObject() && oErr.object().isDerivedFrom("Error")) return errorObjectText(oErr);
    return std::string("Fehler: ") + VAR2CHAR(oErr).string() + kCrLf;
  } catch (...) {
    return std::string("Fehler") + kCrLf;
  }
}

Block standardErrorHandler() {
  return Block([](Args& a) -> Value {
    std::string text;
    {
      ErrorBlockScope noHandler{Value()};
      text = failureText(a.get(1)) + callStack();
    }
    showFailure(text);
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
  });
}

int runProgram(const std::function<void()>& appSys, const std::function<void()>& main) {
  ErrorBlockScope handler{Value(standardErrorHandler())};
  try {
    appSys();
    main();
    return EXIT_SUCCESS;
  } catch (const ErrorException& e) {
    showFailure(failureText(e.error()));
  } catch (BreakSignal& b) {
    showFailure(failureText(b.value()));
  } catch (const std::exception& e) {
    showFailure(std::string("Fehler: ") + e.what() + kCrLf);
  }
  return EXIT_FAILURE;
}

}  // namespace core
