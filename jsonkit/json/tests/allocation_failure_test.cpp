// A failed allocation inside a public jsonkit function reaches the caller as a failure of the
// value core (core::ErrorException without a handler), or, for the reader, as lError; never as
// std::bad_alloc or another C++ exception, never as an abort; and nothing allocated before it
// is lost (the leak checker of the sanitizer build sees that). Each call of the table runs once
// for every allocation it makes, with exactly that one failing. Methods are sent by names made
// beforehand: making a name, and making an instance, are the value core's own allocations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include <rigprobe/core/core.h>
#include "core_testing/failing_allocations.h"
#include "core_testing/scripted_answers.h"
#include <rigprobe/jsonkit/diagnostics.h>
#include <rigprobe/jsonkit/facades.h>
#include <rigprobe/jsonkit/json.h>

namespace {

using core::Value;

// What escaped a run, as text: "" for nothing or a value-core failure.
std::string unexpectedEscape(const std::exception_ptr& escaped) {
  if (!escaped) return "";
  try {
    std::rethrow_exception(escaped);
  } catch (const core::ErrorException&) {
    return "";
  } catch (const std::exception& e) {
    return std::string("std::exception: ") + e.what();
  } catch (...) {
    return "an unknown exception";
  }
}

struct Case {
  const char* name;
  std::function<void()> call;
};

// A class whose json_escape_self builds its text, so that writing it runs a caller's method.
Value selfWriting() {
  static const Value cls = core::defineClass("AllocationTestWriter", [](core::ClassBuilder& c) {
    c.method("json_escape_self", [](core::ObjectView, core::Args&) {
      return Value(std::string("{\"made\":") + std::to_string(42) + std::string(30, ' ') + "}");
    });
  });
  return cls;
}

TEST(JsonAllocationFailure, OnlyValueCoreFailuresEscape) {
  const std::string doc = R"({"a":[1,2.5,"x\u00e9"],"b":{"c":null,"d":true},"e":"long text"})";
  // Arguments are made before, so that only the calls allocate.
  const Value text(doc);
  const Value truncated(doc.substr(0, 30));
  const Value literal("\"a\\u00e9b\"");
  const Value plain("a text with \"quotes\", a tab\t and \xe9, long enough to leave the buffer");
  const Value key("new key");
  const Value container = jsonkit::JSON_UNSERIALIZE(text);
  core::Array cyclic{1, "two", 3.5};
  cyclic.add(Value(cyclic));
  const Value mixed(core::Array{container, Value(cyclic), Value::date(2460000), Value(),
                                core::newObject(selfWriting()), plain});
  const Value parser = jsonkit::OOJSONPARSER();
  const Value facadeContainer = core::newObject(jsonkit::OOJSONCONTAINER());
  const core::Symbol setProp("set_prop"), getProp("get_prop"), toArray("_toarray"),
      escapeSelf("json_escape_self"), prettyOut("prettyOut"), condenseOut("condenseOut"),
      serialize("serialize"), unserialize("unserialize");
  core_testing::ScriptedAnswers answers({});  // the facades' reports ask the default answer
  const Case cases[] = {
      {"JSON_SERIALIZE",
       [&] {
         Value lCycle;
         jsonkit::JSON_SERIALIZE(mixed, &lCycle);
       }},
      {"JSON_ESCAPE_STRING", [&] { jsonkit::JSON_ESCAPE_STRING(plain); }},
      {"JSON_UNSERIALIZE",
       [&] {
         Value lError;
         const Value v = jsonkit::JSON_UNSERIALIZE(text, &lError);
         // A value is returned only with its flag set: false when everything was read.
         if (lError.isNil()) std::abort();
       }},
      {"JSON_UNSERIALIZE truncated", [&] { jsonkit::JSON_UNSERIALIZE(truncated); }},
      {"JSON_UNESCAPE_STRING", [&] { jsonkit::JSON_UNESCAPE_STRING(literal); }},
      {"JSON_PRETTY_OUT", [&] { jsonkit::JSON_PRETTY_OUT(text); }},
      {"JSON_CONDENSE_OUT", [&] { jsonkit::JSON_CONDENSE_OUT(text); }},
      {"set_prop", [&] { container.send(setProp, key, text); }},
      {"get_prop", [&] { container.send(getProp, key); }},
      {"_toarray",
       [&] {
         Value hash;
         container.send(toArray, core::ref(hash));
       }},
      {"json_escape_self", [&] { container.send(escapeSelf); }},
      {"ooJsonParser prettyOut", [&] { parser.send(prettyOut, text); }},
      {"ooJsonParser condenseOut", [&] { parser.send(condenseOut, text); }},
      {"ooJsonParser serialize",
       [&] {
         Value lCycle;
         parser.send(serialize, mixed, core::ref(lCycle));
       }},
      {"ooJsonParser unserialize",
       [&] {
         Value lError;
         parser.send(unserialize, text, core::ref(lError));
       }},
      {"ooJsonContainer set_prop", [&] { facadeContainer.send(setProp, key, text); }},
      {"ooJsonContainer get_prop", [&] { facadeContainer.send(getProp, key); }},
  };
  for (const Case& c : cases) {
    core_testing::forEachFailingAllocation(c.call, [&](long k, const core_testing::FailedRun& r) {
      const std::string escaped = unexpectedEscape(r.escaped);
      EXPECT_EQ(escaped, "") << c.name << ", allocation " << k;
      return escaped.empty();
    });
  }
  core::ASIZE(core::Value(cyclic), 0);  // break the cycle so the array is freed
}

}  // namespace
