// ErrorInfoEntity: members, properties and the German report text.
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/diagnostics.h>

namespace {

using core::Value;

// Missing arguments are padded to seven with Value(), which init treats as not given and replaces
// with the default.
Value entity(std::initializer_list<Value> args) {
  const Value cls = jsonkit::ERRORINFOENTITY();
  std::vector<Value> a(args);
  a.resize(7);
  return core::newObject(cls, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
}

// An ErrorObject as the value core makes it, caught from a failing operation.
Value errorObject(core::ErrorInfo info) {
  try {
    core::raise(std::move(info));
  } catch (const core::ErrorException& e) {
    return e.error();
  }
}

// Only lCrashed defaults to a non-empty value. Passing false for it leaves nothing at all to
// report.
TEST(ErrorInfoEntity, DefaultsGiveOnlyTheCrashLine) {
  EXPECT_EQ(entity({}).send("toString"), Value("Absturz: Ja\r\n"));
  EXPECT_EQ(entity({Value(), Value(), Value(), Value(), false}).send("toString"), Value(""));
}

// The empty line before "CallStack: " comes from the error text's own final CR LF. The call stack
// text begins with CR LF, as getCallStack makes it.
TEST(ErrorInfoEntity, ReportTextHasEveryPartInOrder) {
  core::ErrorInfo info;
  info.description = "D";
  info.operation = "OP";
  info.filename = "f.txt";
  info.args = core::Array{1, "x"};
  const Value oErr = errorObject(info);
  oErr.set("cargo", "extra");
  const Value e =
      entity({"T", "Desc", "7", "31.01.2024, 13:14", Value(), oErr, "\r\nF(3)\r\nG(9)"});
  EXPECT_EQ(e.send("toString"), Value("Fehler: T\r\n"
                                      "Typ: 7\r\n"
                                      "Zeitstempel: 31.01.2024, 13:14\r\n"
                                      "Absturz: Ja\r\n"
                                      "Fehlerbeschreibung: Desc\r\n"
                                      "Fehlerprotokoll: \r\n"
                                      "Dateiname: f.txt\r\n"
                                      "Beschreibung: D\r\n"
                                      "Operation: OP\r\n"
                                      "Fehlerhafte Argumente: \r\n"
                                      "   Valtype: N Value: 1\r\n"
                                      "   Valtype: C Value: x\r\n"
                                      "Zus\xe4tzliches Feld: extra\r\n"
                                      "\r\n"
                                      "CallStack: \r\nF(3)\r\nG(9)\r\n"));
}

// The raised error has none of the reported fields filled, so its text is empty. A data object
// that is not derived from Error gives empty text too.
TEST(ErrorInfoEntity, ErrorTextIsEmptyWithoutErrorContent) {
  core::ErrorInfo bare;
  bare.subSystem.clear();
  const Value e = entity({Value(), Value(), Value(), Value(), false, errorObject(bare)});
  EXPECT_EQ(e.send("oErrorToString"), Value(""));
  EXPECT_EQ(e.send("toString"), Value(""));
  EXPECT_EQ(e.send("oErrorToString", core::newObject(core::DATAOBJECT())), Value(""));
}

TEST(ErrorInfoEntity, PropertiesReadAndAssignTheirMembers) {
  const Value e = entity({"T", Value(), "7"});
  EXPECT_EQ(e.get("typ"), Value("7"));
  EXPECT_EQ(e.get("title"), Value("T"));
  e.set("description", "new");
  EXPECT_EQ(e.get("description"), Value("new"));
  // Assignment to title fails because it is a method, but sending title with an argument stores
  // it.
  EXPECT_THROW(e.set("title", "x"), core::ErrorException);
  EXPECT_EQ(e.send("title", "via method"), Value("via method"));
  EXPECT_EQ(e.get("isCrashed"), Value(true));
}

}  // namespace
