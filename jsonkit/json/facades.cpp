// ooJsonParser and ooJsonContainer: the JSON functions and the container with their failures
// reported to the user instead of reaching the caller.
#include <rigprobe/jsonkit/facades.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/klass.h>
#include "guarded_report.h"
#include <rigprobe/jsonkit/json.h>
#include "memory_guard.h"

namespace jsonkit {

namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

// Report texts show values through VAR2CHAR, so a value of any type, not only a string, can appear
// in them.
std::string text(const Value& v) {
  return core::VAR2CHAR(v).string();
}

// The line break between the parts of every report text built below.
const std::string kCrLf = "\r\n";

// Serves as both INIT and INITCLASS of ooJsonParser: neither needs setup, and each returns the
// receiver.
Value itself(ObjectView self, Args&) {
  return Value(self);
}

// An empty argument gives an empty string without calling JSON_PRETTY_OUT; condenseOut does the
// same with JSON_CONDENSE_OUT.
Value prettyOut(ObjectView, Args& a) {
  return core::EMPTY(a.get(1)) ? Value("") : JSON_PRETTY_OUT(a.get(1));
}

Value condenseOut(ObjectView, Args& a) {
  return core::EMPTY(a.get(1)) ? Value("") : JSON_CONDENSE_OUT(a.get(1));
}

Value serialize(ObjectView, Args& a) {
  const Value xVar = a.get(1);
  // NIL gives an empty string directly, without reaching JSON_SERIALIZE.
  if (xVar.isNil()) return Value("");
  // A reference to the second argument, captured by reference below, so the recursion flag that
  // JSON_SERIALIZE sets reaches the caller's variable.
  Value& lRecursionDetected = a[2];
  return reportingCall([&] { return JSON_SERIALIZE(xVar, &lRecursionDetected); },
                       [&] {
                         // The texts are built in a lambda, so converting xVar to text happens
                         // only when reportingCall calls it.
                         return ReportTexts{
                             "Json Serialisierungfehler", "Json-Var:" + kCrLf + text(xVar),
                             "Fehler bei der Serialisierung einer Variable zu Json!" + kCrLf +
                                 "Json-Var:" + kCrLf + text(xVar) + kCrLf +
                                 "Versuchen sie den Vorgang nochmals zu starten." + kCrLf + kCrLf +
                                 std::string(kSendQuestion),
                             "Fehlermeldung JsonParser"};
                       },
                       Value(""));
}

Value unserialize(ObjectView, Args& a) {
  const Value cJson = a.get(1);
  Value& lError = a[2];
  // Set before the empty check, so the caller's lError holds a logical even when cJson is empty
  // and nothing is parsed.
  if (lError.isNil()) lError = false;
  // Empty text gives NIL without calling JSON_UNSERIALIZE.
  if (core::EMPTY(cJson)) return Value();
  return reportingCall([&] { return JSON_UNSERIALIZE(cJson, &lError); },
                       [&] {
                         return ReportTexts{
                             "Json Deserialisierungfehler", "Json-String:" + kCrLf + text(cJson),
                             "Fehler bei der Deserialisierung eines Json-String zu Objekt!" +
                                 kCrLf + "Versuchen sie den Vorgang nochmals zu starten." + kCrLf +
                                 kCrLf + std::string(kSendQuestion),
                             "Fehlermeldung JsonParser"};
                       },
                       Value());
}

Value setProp(ObjectView self, Args& a) {
  const Value key = a.get(1);
  const Value value = a.get(2);
  return reportingCall(
      [&] {
        // Sent through super to JSON_Container's set_prop; sending set_prop to self would reach
        // this method again.
        self.super("JSON_Container").send("set_prop", key, value);
        // Returns the container on success, as the third argument of reportingCall below also
        // gives it.
        return Value(self);
      },
      [&] {
        // Built once and used in both the short text and the long one.
        const std::string keyValue = "Key: " + text(key) + kCrLf + "Value: " + text(value);
        return ReportTexts{"JsonContainer Fehler beim setzen einer Eigeschaft", keyValue,
                           "Fehler beim setzen einer Eingeschaft!" + kCrLf + keyValue + kCrLf +
                               "Versuchen sie den Vorgang nochmal zu starten." + kCrLf + kCrLf +
                               std::string(kSendQuestion),
                           "Fehlermeldung JsonContainer"};
      },
      Value(self));
}

Value getProp(ObjectView self, Args& a) {
  const Value key = a.get(1);
  // Reads through JSON_Container's get_prop by super for the same reason as setProp; the report
  // names only the key, not a value.
  return reportingCall([&] { return self.super("JSON_Container").send("get_prop", key); },
                       [&] {
                         return ReportTexts{"JsonContainer Fehler beim auslesen einer Eigeschaft",
                                            "Key: " + text(key),
                                            "Fehler beim auslesen einer Eingeschaft!" + kCrLf +
                                                "Versuchen sie den Vorgang nochmal zu starten." +
                                                kCrLf + kCrLf + std::string(kSendQuestion),
                                            "Fehlermeldung JsonContainer"};
                       },
                       Value());
}

}  // namespace

Value OOJSONPARSER() {
  // Defined on the first call only; later calls return the same class value held in the static.
  static const Value cls = core::defineClass("ooJsonParser", [](core::ClassBuilder& c) {
    c.classMethod("prettyOut", guardedMethod("prettyOut", prettyOut));
    c.classMethod("condenseOut", guardedMethod("condenseOut", condenseOut));
    c.classMethod("serialize", guardedMethod("serialize", serialize));
    c.classMethod("unserialize", guardedMethod("unserialize", unserialize));
    c.method("INIT", itself);
    c.classMethod("INITCLASS", itself);
  });
  return cls;
}

Value OOJSONCONTAINER() {
  static const Value cls = core::defineClass("ooJsonContainer", [](core::ClassBuilder& c) {
    // Calling JSON_CONTAINER () here makes sure the base class exists before this subclass is
    // built on it.
    c.superclass(JSON_CONTAINER());
    // Not SYNC themselves: the inherited set_prop and get_prop hold the lock while they work,
    // and a failure is reported after it was given back, so that neither the box waiting for the
    // user nor the main form's appInfo runs under this container's lock.
    c.method("set_prop", guardedMethod("set_prop", setProp));
    c.method("get_prop", guardedMethod("get_prop", getProp));
    c.method("INIT", [](ObjectView self, Args&) {
      // JSON_Container's init clears the native property state, so a new ooJsonContainer starts
      // with no properties.
      self.super("JSON_Container").send("init");
      return Value(self);
    });
    c.classMethod("INITCLASS", [](ObjectView self, Args&) {
      self.super("JSON_Container").send("initClass");
      return Value(self);
    });
  });
  return cls;
}

}  // namespace jsonkit
