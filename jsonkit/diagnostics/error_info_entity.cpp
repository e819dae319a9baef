// ErrorInfoEntity: the record of one failure and its German report text.
#include <string>

#include <rigprobe/core/convert.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/jsonkit/diagnostics.h>

namespace jsonkit {

namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

// Every report line ends with CR LF.
constexpr std::string_view kLineBreak = "\r\n";

// The name of one member and a function making its default value.
struct Member {
  const char* name;
  Value (*byDefault)();
};

// The members in the order of init's parameters, with their defaults.
const Member kMembers[] = {
    {"cTitle", [] { return Value(""); }},     {"cDescription", [] { return Value(""); }},
    {"cErrorTyp", [] { return Value(""); }},  {"cTimestamp", [] { return Value(""); }},
    {"lCrashed", [] { return Value(true); }}, {"oError", [] { return Value(); }},
    {"cCallStack", [] { return Value(""); }},
};

// Members are read and assigned through the object, and the error text is asked of it, so that a
// subclass's own versions of them are the ones used.
Value init(ObjectView self, Args& a) {
  // Argument i+1 fills kMembers[i]. A NIL argument gets the default, so an omitted lCrashed
  // becomes true. For example, no arguments at all give six empty or NIL members and lCrashed
  // true.
  for (int i = 0; i < static_cast<int>(std::size(kMembers)); ++i) {
    const Value& given = a.get(i + 1);
    self.set(kMembers[i].name, given.isNil() ? kMembers[i].byDefault() : given);
  }
  return Value(self);
}

// The value is turned into text with VAR2CHAR, so numbers and other non-text values can be written
// too.
void appendLine(std::string& out, std::string_view label, const Value& text) {
  out += label;
  out += core::VAR2CHAR(text).str();
  out += kLineBreak;
}

// Stays empty unless oErr is an object derived from "Error". Each field is written only when it is
// not EMPTY, always in the order filename, description, operation, args, cargo. Each argument gets
// its type letter and value, so the number 1 gives "   Valtype: N Value: 1".
std::string errorText(const Value& oErr) {
  std::string out;
  if (oErr.isNil() || !oErr.send("isDerivedFrom", "Error").isTrue()) return out;
  const auto member = [&](const char* name) { return oErr.get(name); };
  if (!core::EMPTY(member("filename"))) appendLine(out, "Dateiname: ", member("filename"));
  if (!core::EMPTY(member("description"))) appendLine(out, "Beschreibung: ", member("description"));
  if (!core::EMPTY(member("operation"))) appendLine(out, "Operation: ", member("operation"));
  const Value args = member("args");
  if (!core::EMPTY(args)) {
    out += "Fehlerhafte Argumente: ";
    out += kLineBreak;
    for (const Value& arg : args.array()) {
      out += "   Valtype: ";
      out.push_back(arg.typeLetter());
      appendLine(out, " Value: ", arg);
    }
  }
  if (!core::EMPTY(member("cargo"))) appendLine(out, "Zus\xe4tzliches Feld: ", member("cargo"));
  return out;
}

// An explicit argument is described unless it is NIL. Otherwise the entity's own oError is used.
Value oErrorToString(ObjectView self, Args& a) {
  return Value(errorText(a.get(1).isNil() ? self.get("oError") : a[1]));
}

// The lines come in a fixed order, and members that are EMPTY are left out. The crash line appears
// for any true lCrashed.
Value toString(ObjectView self, Args&) {
  std::string out;
  const auto lineOf = [&](std::string_view label, const char* member) {
    const Value text = self.get(member);
    if (!core::EMPTY(text)) appendLine(out, label, text);
  };
  lineOf("Fehler: ", "cTitle");
  lineOf("Typ: ", "cErrorTyp");
  lineOf("Zeitstempel: ", "cTimestamp");
  if (self.get("lCrashed").isTrue()) appendLine(out, "Absturz: ", Value("Ja"));
  lineOf("Fehlerbeschreibung: ", "cDescription");
  const Value error = self.send("oErrorToString", self.get("oError"));
  if (!core::EMPTY(error)) {
    out += "Fehlerprotokoll: ";
    out += kLineBreak;
    // The error text already ends with CR LF, so appendLine's own line break adds an empty line
    // before the call stack.
    appendLine(out, "", error);
  }
  lineOf("CallStack: ", "cCallStack");
  return Value(std::move(out));
}

// A property over one member: without a value it reads the member, with one it stores it.
core::MethodFn memberProperty(const char* member) {
  // A NIL argument means read, so a member cannot be set to NIL through its property. Assigning
  // returns the stored value.
  return [member](ObjectView self, Args& a) -> Value {
    if (a.get(1).isNil()) return self.get(member);
    self.set(member, a[1]);
    return a[1];
  };
}

}  // namespace

// The class is defined once, on the first call, and kept in a static. Its members are protected,
// so from outside they are reached through the properties.
Value ERRORINFOENTITY() {
  static const Value cls = core::defineClass("ErrorInfoEntity", [](core::ClassBuilder& c) {
    for (const char* name : {"cTitle", "cDescription", "cTimestamp", "cErrorTyp", "oError",
                             "cCallStack", "lCrashed"}) {
      c.var(name, core::Vis::Protected);
    }
    c.method("init", init);
    c.method("toString", toString);
    c.method("oErrorToString", oErrorToString);
    // title is registered as a method with core::Access rather than as a property. Assigning to it
    // fails, while sending it with an argument stores that argument.
    c.method("title", memberProperty("cTitle"), core::Access);
    c.property("description", memberProperty("cDescription"));
    c.property("timestamp", memberProperty("cTimestamp"));
    c.property("typ", memberProperty("cErrorTyp"));
    c.property("isCrashed", memberProperty("lCrashed"));
    c.property("error", memberProperty("oError"));
    c.property("callstack", memberProperty("cCallStack"));
    c.classMethod("INITCLASS", [](ObjectView self, Args&) { return Value(self); });
  });
  return cls;
}

}  // namespace jsonkit
