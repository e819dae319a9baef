// ErrorInfoEntity derived as an application derives it: the report reaches its members and its
// error text through the object, so a subclass's own versions of them are the ones used.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/diagnostics.h>

namespace {

using core::Args;
using core::ObjectView;
using core::Value;

Value errorObject(const char* description) {
  core::ErrorInfo info;
  info.description = description;
  try {
    core::raise(std::move(info));
  } catch (const core::ErrorException& e) {
    return e.error();
  }
}

// A subclass that answers `name` with its own method: reads give `read`, assignments are kept
// in the member "kept". One class per name, made by the first row that asks for it.
Value subclassOverriding(const std::string& name, const Value& read) {
  return core::defineClass("ErrorInfoTestOwn_" + name, [&](core::ClassBuilder& c) {
    c.superclass(jsonkit::ERRORINFOENTITY());
    c.var("kept");
    c.method(
        name,
        [read](ObjectView self, Args& a) -> Value {
          if (a.count() == 0 || a[1].isNil()) return read;
          self.set("kept", a[1]);
          return a[1];
        },
        core::Access | core::Assign);
  });
}

// Made with only the crash flag given (false), so that a report shows just what a row asks for.
Value quietEntity(const Value& cls) {
  return core::newObject(cls, Value(), Value(), Value(), Value(), false);
}

TEST(ErrorInfoEntitySubclass, OverridesReachedThroughTheObjectTakeEffect) {
  struct Row {
    const char* overridden;
    Value read;
    const char* call;
    std::function<Value(const Value&)> make;  // the entity, from the subclass
    std::function<Value(const Value&)> run;
    Value expected;
  };
  const auto toString = [](const Value& e) { return e.send("toString"); };
  const auto property = [](const char* name) {
    return [name](const Value& e) { return e.get(name); };
  };
  const Value oErr = errorObject("D");
  const Row rows[] = {
      {"cTitle", "M", "toString", quietEntity, toString, "Fehler: M\r\n"},
      {"cErrorTyp", "M", "toString", quietEntity, toString, "Typ: M\r\n"},
      {"cTimestamp", "M", "toString", quietEntity, toString, "Zeitstempel: M\r\n"},
      {"cDescription", "M", "toString", quietEntity, toString, "Fehlerbeschreibung: M\r\n"},
      {"cCallStack", "M", "toString", quietEntity, toString, "CallStack: M\r\n"},
      {"lCrashed", false, "toString", [](const Value& c) { return core::newObject(c); }, toString,
       ""},
      {"oError", oErr, "toString", quietEntity, toString,
       "Fehlerprotokoll: \r\nBeschreibung: D\r\n\r\n"},
      {"oError", oErr, "oErrorToString", quietEntity,
       [](const Value& e) { return e.send("oErrorToString"); }, "Beschreibung: D\r\n"},
      {"cTitle", "M", "title", quietEntity, property("title"), "M"},
      {"cDescription", "M", "description", quietEntity, property("description"), "M"},
      {"cTimestamp", "M", "timestamp", quietEntity, property("timestamp"), "M"},
      {"cErrorTyp", "M", "typ", quietEntity, property("typ"), "M"},
      {"lCrashed", false, "isCrashed", [](const Value& c) { return core::newObject(c); },
       property("isCrashed"), false},
      {"oError", oErr, "error", quietEntity, property("error"), oErr},
      {"cCallStack", "M", "callstack", quietEntity, property("callstack"), "M"},
  };
  for (const Row& row : rows) {
    try {
      const Value e = row.make(subclassOverriding(row.overridden, row.read));
      EXPECT_EQ(row.run(e), row.expected) << row.overridden << " / " << row.call;
    } catch (const core::ErrorException& x) {
      ADD_FAILURE() << row.overridden << " / " << row.call << ": " << x.what();
    }
  }
}

// init and the assigning properties store through the object.
TEST(ErrorInfoEntitySubclass, AssignmentsGoThroughTheObject) {
  struct Row {
    const char* overridden;
    const char* call;
    std::function<void(const Value&)> run;
    Value expected;  // what the override was handed
  };
  const Row rows[] = {
      {"cTitle", "init", [](const Value&) {}, "T"},
      {"cErrorTyp", "init", [](const Value&) {}, "7"},
      {"cDescription", "description :=", [](const Value& e) { e.set("description", "x"); }, "x"},
      {"cTimestamp", "timestamp :=", [](const Value& e) { e.set("timestamp", "x"); }, "x"},
      {"cErrorTyp", "typ :=", [](const Value& e) { e.set("typ", "x"); }, "x"},
      {"cCallStack", "callstack :=", [](const Value& e) { e.set("callstack", "x"); }, "x"},
      {"cTitle", "title (x)", [](const Value& e) { e.send("title", "x"); }, "x"},
  };
  for (const Row& row : rows) {
    try {
      const Value e = core::newObject(subclassOverriding(row.overridden, "M"), "T", Value(), "7");
      row.run(e);
      EXPECT_EQ(e.get("kept"), row.expected) << row.overridden << " / " << row.call;
    } catch (const core::ErrorException& x) {
      ADD_FAILURE() << row.overridden << " / " << row.call << ": " << x.what();
    }
  }
}

TEST(ErrorInfoEntitySubclass, ToStringUsesTheSubclassErrorText) {
  const Value cls = core::defineClass("ErrorInfoTestOwnErrorText", [](core::ClassBuilder& c) {
    c.superclass(jsonkit::ERRORINFOENTITY());
    c.method("oErrorToString", [](ObjectView, Args& a) {
      return Value("own:" + core::VAR2CHAR(a.get(1)).string() + "\r\n");
    });
  });
  const Value e = core::newObject(cls, Value(), Value(), Value(), Value(), false, "E");
  EXPECT_EQ(e.send("toString"), Value("Fehlerprotokoll: \r\nown:E\r\n\r\n"));
}

}  // namespace
