// _TRunProcess_base_ and TRunProcess derived as an application derives them: where an operation
// uses another method, property or member of the object, a subclass's own version is the one
// used.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <rigprobe/core/convert.h>
#include <rigprobe/core/error.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/procrun/procrun.h>
#include "value_printer.h"

namespace procrun {
namespace {

using core::Args;
using core::ObjectView;
using core::Value;

// What the overrides were sent, one line per call: name(arguments).
std::vector<std::string> seen;

// Formats arguments 1 to count with VAR2CHAR, so a logical false is shown as ".F." and 257 as
// "257"; the expectedSeen strings are written in this form.
std::string callText(const std::string& name, Args& a) {
  std::string text = name + "(";
  for (int i = 1; i <= a.count(); ++i) {
    if (i > 1) text += ", ";
    text += core::VAR2CHAR(a[i]).string();
  }
  return text + ")";
}

enum class Kind { Property, Method, ClassMethod };

struct Row {
  Value base;            // the class derived from
  const char* baseName;  // its name, for the inherited part
  const char* overridden;
  Kind kind;
  // NIL as the answer turns the property override into a recording pass-through.
  Value answer;  // NIL: a property passes on to the inherited one; else the override's result
                 // (for a property: of a read)
  const char* call;
  std::function<Value(const Value&)> run;  // the call made on a new instance
  Value expected;                          // its result
  const char* expectedSeen;                // one of the lines the override was sent
};

// A subclass that answers the row's name itself, recording each call.
Value overridingClass(const Row& row, int number) {
  // Each row gets a class name numbered by the caller, so the name differs for every row in the
  // table.
  return core::defineClass("RunnerTestOwn" + std::to_string(number), [&row](core::ClassBuilder& c) {
    c.superclass(row.base);
    const std::string name = row.overridden;
    const std::string baseName = row.baseName;
    const Value answer = row.answer;
    const Kind kind = row.kind;
    // Methods and class methods always return the row's answer. A property read returns the answer
    // when it is not NIL, and otherwise forwards to the inherited version of baseName, as a read
    // with no arguments or as an assignment of the first argument.
    core::MethodFn fn = [name, baseName, answer, kind](ObjectView self, Args& a) -> Value {
      seen.push_back(callText(name, a));
      if (kind != Kind::Property || (a.count() == 0 && !answer.isNil())) return answer;
      const core::SuperPart inherited = self.super(baseName);
      return a.count() == 0 ? inherited.send(name) : inherited.send(name, a[1]);
    };
    switch (kind) {
      case Kind::Property:
        // Registering the property for both Access and Assign lets the override see reads and
        // assignments alike.
        c.method(name, fn, core::Access | core::Assign);
        break;
      case Kind::Method:
        c.method(name, fn);
        break;
      case Kind::ClassMethod:
        c.classMethod(name, fn);
        break;
    }
  });
}

// No program exists at this path, so Start fails at the creation call after the creation flags
// have already been adjusted.
constexpr const char* kNoProgram = "/nonexistent/procrun-test-program";

// A start that fails at the creation call, after the flag clean-up.
Value startWithFlags(const Value& p, std::int64_t flags) {
  p.set("dwCreationFlags", flags);
  p.set("cAppName", kNoProgram);
  p.send("Start");
  return p.get("dwCreationFlags");
}

TEST(RunnerSubclass, OverridesReachedThroughTheObjectTakeEffect) {
  const Value runner = TRUNPROCESS();
  const Value record = _TRUNPROCESS_BASE_();
  constexpr std::int64_t kNewConsole = 0x10, kDetached = 0x08, kGroup = 0x200;
  // Each row's run reaches the overridden member only indirectly, through another operation, so
  // the result and the seen line show that the subclass's version was used. For example, with
  // lCreateNewConsole reading true, Start clears the detached and group bits, leaving 0.
  const Row rows[] = {
      // Start clears through the creation-flag properties.
      {runner, "TRunProcess", "lDetachedProcess", Kind::Property, Value(), "Start",
       [&](const Value& p) { return startWithFlags(p, kNewConsole | kDetached | kGroup); },
       kNewConsole, "lDetachedProcess(.F.)"},
      {runner, "TRunProcess", "lCreateNewProcessGroup", Kind::Property, Value(), "Start",
       [&](const Value& p) { return startWithFlags(p, kNewConsole | kDetached | kGroup); },
       kNewConsole, "lCreateNewProcessGroup(.F.)"},
      {runner, "TRunProcess", "lCreateNewConsole", Kind::Property, true, "Start",
       [&](const Value& p) { return startWithFlags(p, kDetached | kGroup); }, 0,
       "lCreateNewConsole()"},
      {runner, "TRunProcess", "_CreateProcess_", Kind::ClassMethod, false, "Start",
       [](const Value& p) {
         // Only the start of the _CreateProcess_ call is checked, because the arguments after the
         // third are not fixed by this row.
         p.set("cAppName", "true");
         return p.send("Start");
       },
       false, "_CreateProcess_(NIL, NIL, 0"},
      {runner, "TRunProcess", "cAppName", Kind::Property, "/own/sh", "Cmd",
       [](const Value& p) {
         p.send("Cmd", "dir");
         return p.get("cCmdLine");
       },
       "/own/sh /c dir", "cAppName()"},
      {runner, "TRunProcess", "lForceOffFeedback", Kind::Property, Value(), "Cmd",
       [](const Value& p) {
         p.send("Cmd", "dir");
         return p.get("lForceOffFeedback");
       },
       true, "lForceOffFeedback(.T.)"},
      {runner, "TRunProcess", "Start", Kind::Method, "own", "Start16",
       [](const Value& p) { return p.send("Start16", "prog"); }, "own", "Start()"},
      {runner, "TRunProcess", "Wait", Kind::Method, true, "Kill",
       [](const Value& p) {
         // Kill on this handle asks Wait(0), and the override's true becomes Kill's result.
         p.set("hProcess", 99999);
         return p.send("Kill");
       },
       true, "Wait(0)"},
      {runner, "TRunProcess", "GetExitCodeById", Kind::Method, 259, "lTestActiveById",
       [](const Value& p) { return p.send("lTestActiveById"); }, true, "GetExitCodeById()"},
      {runner, "TRunProcess", "cDesktop", Kind::Property, Value(), "Release",
       [](const Value& p) {
         // Release resets cDesktop through the property, so the override sees NIL and the
         // inherited assignment clears lpDesktop to 0.
         p.set("cDesktop", "desk");
         p.send("Release");
         return p.get("lpDesktop");
       },
       0, "cDesktop(NIL)"},
      {runner, "TRunProcess", "cTitle", Kind::Property, Value(), "Release",
       [](const Value& p) {
         p.set("cTitle", "title");
         p.send("Release");
         return p.get("lpTitle");
       },
       0, "cTitle(NIL)"},
      {runner, "TRunProcess", "_env_", Kind::Property, Value(), "GetEnv",
       [](const Value& p) { return p.send("GetEnv", "X"); }, Value(), "_env_()"},
      {runner, "TRunProcess", "dwCreationFlags", Kind::Property, 4, "lCreateSuspended",
       [](const Value& p) { return p.get("lCreateSuspended"); }, true, "dwCreationFlags()"},
      {runner, "TRunProcess", "hProcess", Kind::Property, Value(), "GetExitCode",
       [](const Value& p) { return p.send("GetExitCode"); }, Value(), "hProcess()"},
      {runner, "TRunProcess", "dwProcessId", Kind::Property, Value(), "GetExitCodeById",
       [](const Value& p) { return p.send("GetExitCodeById"); }, Value(), "dwProcessId()"},
      // The start-up flag properties work on dwFlags.
      {record, "_TRunProcess_base_", "dwFlags", Kind::Property, 0x101, "lUseStdHandles",
       [](const Value& p) { return p.get("lUseStdHandles"); }, true, "dwFlags()"},
      {record, "_TRunProcess_base_", "dwFlags", Kind::Property, 0x100, "lUseShowWindow :=",
       [](const Value& p) { return p.set("lUseShowWindow", true); }, 0x101, "dwFlags(257)"},
      {runner, "TRunProcess", "dwFlags", Kind::Property, 0x100, "lUseShowWindow :=",
       [](const Value& p) { return p.set("lUseShowWindow", true); }, 0x101, "dwFlags(257)"},
  };
  int number = 0;
  for (const Row& row : rows) {
    seen.clear();
    SCOPED_TRACE(std::string(row.baseName) + ": " + row.overridden + " / " + row.call);
    try {
      const Value p = overridingClass(row, number++).send("new");
      // Cleared again after construction, so calls made while the instance was being created do
      // not satisfy the check.
      seen.clear();
      EXPECT_EQ(row.run(p), row.expected);
      EXPECT_THAT(seen, ::testing::Contains(::testing::StartsWith(row.expectedSeen)));
      // Only runner-derived instances are sent Release, which frees what a row may have allocated.
      if (p.object().isDerivedFrom("TRunProcess")) p.send("Release");
    } catch (const core::ErrorException& x) {
      // An error in one row is recorded as a failure, and the loop goes on with the next row.
      ADD_FAILURE() << x.what();
    }
  }
}

}  // namespace
}  // namespace procrun
