// Applications derive from the text classes and override their methods: a method that reaches
// another method of its object (or, for zvTemp, of its class) must reach the override.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <rigprobe/core/core.h>
#include "temp_paths_fixture.h"
#include <rigprobe/toolbelt/stringbuilder.h>
#include <rigprobe/toolbelt/temppath.h>

using namespace core;

namespace {

// Where the subclass's definition names its override: before or after its superclass.
enum class Order { OverrideFirst, SuperclassFirst };

const char* orderName(Order order) {
  return order == Order::OverrideFirst ? "override first" : "superclass first";
}

// An application's subclass of base overriding one method (flags ClassMethod: a class method).
Value subclass(const std::string& name, const Value& base, const char* method, const MethodFn& fn,
               unsigned flags = Plain, Order order = Order::SuperclassFirst) {
  return defineClass(name, [&](ClassBuilder& c) {
    if (order == Order::SuperclassFirst) c.superclass(base);
    c.method(method, fn, flags);
    if (order == Order::OverrideFirst) c.superclass(base);
  });
}

// A number as text with a decimal comma, as a German application writes it.
Value decimalComma(const Value& x) {
  std::string text(VAR2CHAR(x).str());
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return Value(text);
}

Value commaAppend(ObjectView self, Args& a) {
  return self.super("StringBuilder").send("append", decimalComma(a[1]));
}

Value commaConvert(ObjectView, Args& a) {
  return decimalComma(a[1]);
}

Value commaAppendFormat(ObjectView self, Args& a) {
  return self.super("StringBuilder").send("append", decimalComma(TRANSFORM(a[1], a[2])));
}

// A line end of its own: a bare line feed.
Value unixAppendLine(ObjectView self, Args& a) {
  const SuperPart builder = self.super("StringBuilder");
  if (!a[1].isNil()) builder.send("append", a[1]);
  return builder.send("append", "\n");
}

}  // namespace

TEST(StringBuilderSubclass, MethodsReachTheOverrides) {
  struct Case {
    const char* overridden;
    MethodFn override;
    const char* call;
    std::function<void(const Value&)> make;
    const char* expected;
  } cases[] = {
      {"append", commaAppend, "appendLine(2.25)",
       [](const Value& sb) { sb.send("appendLine", 2.25); }, "2,25\r\n"},
      {"_convertValue", commaConvert, "append(2.25)",
       [](const Value& sb) { sb.send("append", 2.25); }, "2,25"},
      // A text goes through the override too, also after the first append asked for it.
      {"_convertValue", commaConvert, "append(\"1.5\") twice",
       [](const Value& sb) { sb.send("append", "1.5").send("append", "2.5"); }, "1,52,5"},
      {"_convertValue", commaConvert, "appendLine(2.25)",
       [](const Value& sb) { sb.send("appendLine", 2.25); }, "2,25\r\n"},
      {"_convertValue", commaConvert, "appendLineValue(1.5) twice",
       [](const Value& sb) { sb.send("appendLineValue", 1.5).send("appendLineValue", 1.5); },
       "1,5\r\n1,5"},
      {"_convertValue", commaConvert, "append(7), insert(2.25, 0)",
       [](const Value& sb) { sb.send("append", 7).send("insert", 2.25, 0); }, "2,257"},
      {"appendFormat", commaAppendFormat, "appendFormatLine(2.25, \"9.99\")",
       [](const Value& sb) { sb.send("appendFormatLine", 2.25, "9.99"); }, "2,25\r\n"},
      {"appendLine", unixAppendLine, "appendFormatLine(2.25, \"9.99\")",
       [](const Value& sb) { sb.send("appendFormatLine", 2.25, "9.99"); }, "2.25\n"},
  };
  int row = 0;
  for (const auto& c : cases) {
    ++row;
    for (Order order : {Order::OverrideFirst, Order::SuperclassFirst}) {
      const std::string name = "StringBuilderOverride" + std::to_string(row) +
                               (order == Order::OverrideFirst ? "A" : "B");
      const Value sb = newObject(
          subclass(name, toolbelt::STRINGBUILDER(), c.overridden, c.override, Plain, order));
      c.make(sb);
      EXPECT_EQ(std::string(sb.send("toString").str()), c.expected)
          << c.overridden << " overridden, " << c.call << ", " << orderName(order);
    }
  }
}

// Sent through a subclass of zvTemp, the class methods reach the subclass's class methods.
TEST_F(TempPaths, SubclassClassMethodsReachTheOverrides) {
  setEnv("TEMP", "/proc");  // refuses files: the root is the application folder
  // The overrides answer paths below the current directory, the test's own folder.
  const auto below = [](const char* name) {
    return Value(std::string(toolbelt::CURPATHTEMP().str()) + "/" + name);
  };
  struct Case {
    const char* overridden;
    MethodFn override;
    bool zvdev;  // the application folder below the current directory
    const char* call;
    const char* argument;
    std::string expected;  // the result starts with it
  } cases[] = {
      {"appTemp", [below](ObjectView, Args&) { return below("mine"); }, true, "appTempFile", "tmp",
       path("mine")},
      {"appTemp", [below](ObjectView, Args&) { return below("mine"); }, true, "getRootTemp",
       nullptr, path("mine")},
      {"envTemp", [below](ObjectView, Args&) { return below("env"); }, true, "getRootTemp", nullptr,
       path("env")},
      {"PathName", [below](ObjectView, Args&) { return below("bin/"); }, false, "appTemp", nullptr,
       path("bin/kqtemp")},
      {"getRootTemp", [below](ObjectView, Args&) { return below("root"); }, true, "getTempPath",
       nullptr, path("root")},
  };
  GETAPPLICATION().set("mainForm", Value());  // no user path of a main form
  int row = 0;
  for (const auto& c : cases) {
    const Value cls = subclass("zvTempOverride" + std::to_string(++row), toolbelt::ZVTEMP(),
                               c.overridden, c.override, ClassMethod);
    setEnv("ZVDEV", c.zvdev ? std::optional<std::string>("1") : std::nullopt);
    const Value result = c.argument ? cls.send(c.call, c.argument) : cls.send(c.call);
    EXPECT_EQ(std::string(result.str()).substr(0, c.expected.size()), c.expected)
        << c.overridden << " overridden, " << c.call << " gave " << result.str();
  }
}
