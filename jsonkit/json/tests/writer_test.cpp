// JSON_SERIALIZE and JSON_ESCAPE_STRING: the written format, cycles and the writing context.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

namespace {

using core::Array;
using core::Value;
using jsonkit::JSON_SERIALIZE;

// Returns the text JSON_SERIALIZE produces for v, with no cycle flag.
std::string write(const Value& v) {
  return JSON_SERIALIZE(v).string();
}

// A class of a caller that writes itself through a block it is given.
Value selfWritingClass() {
  // The object keeps the block given to init in bWrite; json_escape_self evaluates that block with
  // the object and returns the result as the object's written form.
  return core::defineClass("WriterTestSelfWriting", [](core::ClassBuilder& c) {
    c.var("bWrite");
    c.method("init", [](core::ObjectView self, core::Args& a) {
      self.set("bWrite", a[1]);
      return Value(self);
    });
    c.method("json_escape_self", [](core::ObjectView self, core::Args&) {
      return core::EVAL(self.get("bWrite"), self);
    });
  });
}

// The Block passes its first argument, the object itself, to f, so each test's lambda receives the
// object and decides what text it writes.
Value selfWriting(std::function<Value(const Value& self)> f) {
  return core::newObject(selfWritingClass(), core::Block([f](core::Args& a) { return f(a[1]); }));
}

// A value and the exact text it must be written as.
struct ScalarCase {
  const char* name;
  Value value;
  const char* text;
};

// Floating values always get six decimals even when whole, while integrals get none; infinity,
// NaN, empty dates and code blocks are written as null, and a date becomes a quoted eight-digit
// string.
TEST(JsonWriter, WritesEachKindOfScalar) {
  const ScalarCase cases[] = {
      {"nil", Value(), "null"},
      {"empty string", Value(""), "\"\""},
      {"string", Value("abc"), "\"abc\""},
      {"integral", Value(42), "42"},
      {"negative integral", Value(-7), "-7"},
      {"large integral held exactly", Value(std::int64_t{202401314765516}), "202401314765516"},
      {"floating", Value(42.0), "42.000000"},
      {"floating with fraction", Value(2.5), "2.500000"},
      {"floating zero", Value(0.0), "0.000000"},
      {"negative floating rounds", Value(-0.0000006), "-0.000001"},
      {"true", Value(true), "true"},
      {"false", Value(false), "false"},
      {"empty date", Value::emptyDate(), "null"},
      {"date", Value::date(core::julianDay(2024, 3, 5)), "\"20240305\""},
      {"code block", Value(core::Block([](core::Args&) { return Value(); })), "null"},
      {"infinity", Value(std::numeric_limits<double>::infinity()), "null"},
      {"not a number", Value(std::numeric_limits<double>::quiet_NaN()), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(write(c.value), c.text) << c.name;
}

TEST(JsonWriter, FloatingValuesMatchPrintfFixedForm) {
  const auto printfForm = [](double d) {
    // 512 bytes hold any double in %f form: the largest has 309 integer digits, plus sign, point,
    // six decimals and the terminator.
    char text[512];
    std::snprintf(text, sizeof text, "%f", d);
    return std::string(text);
  };
  // Exact halves of a millionth (k/128) round to even; the others sit at the edges of ranges.
  const double edges[] = {0.0078125,
                          0.0234375,
                          -0.0078125,
                          1048576.0078125,
                          0.9999995,
                          9.9999995,
                          -9.9999995,
                          99.9999995,
                          99.99999949,
                          999999.9999995,
                          -0.0,
                          -1e-9,
                          4.9406564584124654e-324,
                          -2.2250738585072014e-308,
                          8796093022207.9921875,
                          8796093022208.0,
                          -8796093022208.5,
                          1e300};
  for (const double d : edges) EXPECT_EQ(write(Value(d)), printfForm(d)) << d;

  // Fixed seeds make each run draw the same values, so a failure reproduces; ASSERT stops at the
  // first mismatch instead of reporting thousands.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-12, 30);
  std::uniform_int_distribution<std::int64_t> sevenths(-(std::int64_t{1} << 50), 1 << 30);
  for (int i = 0; i < 2000; ++i) {
    // Scaling by 2 to the power of 3 times a draw from -12 to 30 spreads magnitudes from about
    // 2^-36 to 2^90, both below a millionth and beyond exact integers.
    const double d = std::ldexp(mantissa(rng), exponent(rng) * 3);
    ASSERT_EQ(write(Value(d)), printfForm(d)) << d;
    const double half = std::ldexp(static_cast<double>(sevenths(rng)), -7);  // odd ones are ties
    ASSERT_EQ(write(Value(half)), printfForm(half)) << half;
  }
}

// Every length of number, on both sides of each power of ten, and the ends of the range.
TEST(JsonWriter, IntegralValuesMatchPrintfIntegerForm) {
  const auto printfForm = [](std::int64_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n));
    return std::string(text);
  };
  std::vector<std::int64_t> numbers = {0, std::numeric_limits<std::int64_t>::max(),
                                       std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::min() + 1};
  // Stopping at max/10 keeps power * 10 from overflowing; power goes up to 10^17, so 10 * power -
  // 1 reaches 10^18 - 1, the largest 18-digit number.
  for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10;
       power *= 10) {
    for (const std::int64_t n : {power - 1, power, power + 1, 10 * power - 1, 3 * power + 7}) {
      numbers.push_back(n);
      numbers.push_back(-n);
    }
  }
  std::mt19937_64 rng(11);
  for (int i = 0; i < 2000; ++i) {
    // Shifting a random 64-bit value right by 0 to 63 bits gives numbers of every digit count and
    // both signs.
    numbers.push_back(static_cast<std::int64_t>(rng()) >> (rng() % 64));
  }
  for (const std::int64_t n : numbers) ASSERT_EQ(write(Value(n)), printfForm(n)) << n;
}

// Builds a JSON_CONTAINER and sets each pair in the order given; the expected texts in these tests
// rely on members being written in that order.
Value container(std::initializer_list<std::pair<Value, Value>> pairs) {
  const Value c = core::newObject(jsonkit::JSON_CONTAINER());
  for (const auto& [key, value] : pairs) c.send("set_prop", key, value);
  return c;
}

// Returns the quoted, escaped form JSON_ESCAPE_STRING gives, the form a key must take.
std::string literal(const Value& text) {
  return jsonkit::JSON_ESCAPE_STRING(text).string();
}

// Texts of every length up to past two blocks of sixteen, plain and with a byte to escape at the
// start, in the middle and at the end; then the other kinds of value.
std::vector<Value> memberValues() {
  // 36 letters give lengths past 32. When n is 0, n - 1 wraps to the largest size_t, so the at >=
  // n check skips every replacement for the empty text. For n of 1 or 2, the same position can
  // come up more than once, and those duplicates are harmless.
  std::vector<Value> values;
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
  for (std::size_t n = 0; n <= letters.size(); ++n) {
    const std::string plain = letters.substr(0, n);
    values.emplace_back(plain);
    for (const char special : {'"', '\\', '\x01', '\xe9'}) {
      for (const std::size_t at : {std::size_t{0}, n / 2, n - 1}) {
        if (at >= n) continue;
        std::string text = plain;
        text[at] = special;
        values.emplace_back(text);
      }
    }
  }
  for (const std::int64_t n :
       {std::int64_t{0}, std::int64_t{7}, std::int64_t{-42}, std::int64_t{138586341},
        std::int64_t{-1234567890123456789}, std::numeric_limits<std::int64_t>::min()}) {
    values.emplace_back(n);
  }
  for (const Value& v : {Value(2.5), Value(true), Value(), Value::date(core::julianDay(2024, 3, 5)),
                         Value(Array{}), Value(Array{1, "x"})}) {
    values.push_back(v);
  }
  return values;
}

// Inside arrays and containers, keys and values are written as each is written alone, whatever
// their length and wherever a byte to escape lies: short texts and whole numbers take a way of
// their own there.
TEST(JsonWriter, MembersAreWrittenAsEachIsAlone) {
  // Strings are also used as keys; the second key is prefixed with 'z' so it differs from the
  // first and both members are kept.
  for (const Value& v : memberValues()) {
    const std::string alone = write(v);
    EXPECT_EQ(write(Value(Array{v})), "[" + alone + "]") << alone;
    EXPECT_EQ(write(Value(Array{v, 1, v})), "[" + alone + ",1," + alone + "]") << alone;
    EXPECT_EQ(write(container({{"k", v}, {"key2", v}})),
              R"({"k":)" + alone + R"(,"key2":)" + alone + "}")
        << alone;
    if (!v.isString()) continue;
    EXPECT_EQ(write(container({{v, 1}, {"z" + v.string(), v}})),
              "{" + literal(v) + ":1," + literal("z" + v.string()) + ":" + alone + "}")
        << alone;
  }
  EXPECT_EQ(write(container({})), "{}");
}

// Three shapes of cycle: a container holding itself, one reached again through an array, and one
// reached through another container. In each, the repeated reference is written as null and the
// flag is set to true.
TEST(JsonWriter, CutsAContainerThatReachesItself) {
  const Value direct = container({{"n", 1}});
  direct.send("set_prop", "me", direct);
  const Value throughArray = container({{"n", 1}});
  throughArray.send("set_prop", "list", Array{throughArray, 2});
  const Value outer = container({});
  const Value inner = container({{"back", outer}, {"n", 1}});
  outer.send("set_prop", "inner", inner);
  const std::pair<Value, const char*> cases[] = {
      {direct, R"({"n":1,"me":null})"},
      {throughArray, R"({"n":1,"list":[null,2]})"},
      {outer, R"({"inner":{"back":null,"n":1}})"},
  };
  for (const auto& [value, text] : cases) {
    // Starts as nil, so only the writer can set it to true.
    Value flag;
    EXPECT_EQ(JSON_SERIALIZE(value, &flag).string(), text);
    EXPECT_EQ(flag, Value(true)) << text;
  }
  // Break the cycles so the containers are freed.
  direct.send("set_prop", "me", Value());
  throughArray.send("set_prop", "list", Value());
  inner.send("set_prop", "back", Value());

  // A value reached twice without a cycle is written in full both times; the flag, set to false
  // beforehand, is overwritten with nil, so a caller must test for true, not for false.
  const Value shared = container({{"x", 1}});
  Value flag(false);
  EXPECT_EQ(JSON_SERIALIZE(Value(Array{shared, container({{"a", shared}})}), &flag).string(),
            R"([{"x":1},{"a":{"x":1}}])");
  EXPECT_TRUE(flag.isNil());
}

// A hook may change the array or container being written around it so that it holds plain
// values alone: what the hook writes of it is still cut.
TEST(JsonWriter, CutsWhatAHookWritesOfAValueItChanged) {
  // The hook empties a, refills it with a plain 1 and serializes it in a nested call. Because a is
  // already being written by the outer call, that nested call writes a as null. The outer array,
  // begun with one member, is therefore written as "[null]".
  Array a;
  const Value arrayHook = selfWriting([&a](const Value&) {
    core::ASIZE(Value(a), 0);
    a.add(1);
    return JSON_SERIALIZE(Value(a));
  });
  a.add(arrayHook);
  const Value c = container({});
  // The same for a container: the hook replaces its own member h with 1, but the nested
  // JSON_SERIALIZE of c still sees c as open and writes null.
  const Value containerHook = selfWriting([&c](const Value&) {
    c.send("set_prop", "h", 1);
    return JSON_SERIALIZE(c);
  });
  c.send("set_prop", "h", containerHook);
  const std::pair<Value, const char*> cases[] = {{Value(a), "[null]"}, {c, R"({"h":null})"}};
  for (const auto& [value, text] : cases) {
    Value flag;
    EXPECT_EQ(JSON_SERIALIZE(value, &flag).string(), text);
    EXPECT_EQ(flag, Value(true)) << text;
  }
}

TEST(JsonWriter, ArraysHaveNoBlanks) {
  EXPECT_EQ(write(Value(Array{})), "[]");
  EXPECT_EQ(write(Value(Array{1, true, Value()})), "[1,true,null]");
  EXPECT_EQ(write(Value(Array{Array{}, Array{"a", Array{2.5}}})), "[[],[\"a\",[2.500000]]]");
}

// Without a hook an object is null; a hook's text is inserted verbatim, unquoted, and a hook
// result that is not text yields null.
TEST(JsonWriter, ObjectsWriteThroughTheirHook) {
  const Value plain = core::newObject(core::DATAOBJECT());
  const Value custom = selfWriting([](const Value&) { return Value("{\"x\":1}"); });
  const Value notText = selfWriting([](const Value&) { return Value(5); });
  EXPECT_EQ(write(plain), "null");
  EXPECT_EQ(write(custom), "{\"x\":1}");
  EXPECT_EQ(write(Value(Array{custom, plain})), "[{\"x\":1},null]");
  EXPECT_EQ(write(notText), "null");
}

// The arrays and containers around a caller's object may lose their last reference while its
// hook runs: they are finished as they were, without touching freed memory.
TEST(JsonWriter, AHookMayDropTheLastReferenceToWhatSurroundsIt) {
  // The container c is held only through root once its block ends; the hook empties root, so the
  // array and container being written lose their last reference mid-write. The expected text shows
  // both are still finished with all their members.
  Array root;
  const Value hook = selfWriting([&root](const Value&) {
    core::ASIZE(core::Value(root), 0);
    return Value("\"hook\"");
  });
  {
    const Value c = core::newObject(jsonkit::JSON_CONTAINER());
    c.send("set_prop", "list", Array{hook, Array{1}});
    c.send("set_prop", "after", 2);
    root.add(c);
  }
  EXPECT_EQ(write(Value(root)), R"([{"list":["hook",[1]],"after":2}])");
  EXPECT_TRUE(root.empty());
}

TEST(JsonWriter, CutsAnArrayThatContainsItself) {
  // The array holds itself as its second member; the flag starts as a string to show the writer
  // replaces it with true.
  Array a{1};
  a.add(Value(a));
  Value flag("untouched");
  EXPECT_EQ(JSON_SERIALIZE(Value(a), &flag).string(), "[1,null]");
  EXPECT_EQ(flag, Value(true));
  core::ASIZE(core::Value(a), 0);  // break the cycle so the array is freed
}

TEST(JsonWriter, WritesSharedButAcyclicValuesInFullWithNilFlag) {
  const Array b{1};
  Value flag(false);
  EXPECT_EQ(JSON_SERIALIZE(Value(Array{b, b}), &flag).string(), "[[1],[1]]");
  EXPECT_TRUE(flag.isNil());  // NIL, not false
}

TEST(JsonWriter, CutsAnObjectThatReachesItselfThroughNestedCalls) {
  // The hook calls JSON_SERIALIZE for its member, which joins the outer call's context.
  const Value obj = selfWriting(
      [&](const Value& self) { return Value("{\"me\":" + JSON_SERIALIZE(self).string() + "}"); });
  Value flag;
  EXPECT_EQ(JSON_SERIALIZE(obj, &flag).string(), "{\"me\":null}");
  EXPECT_EQ(flag, Value(true));
}

// The nested call has its own flag and its own cycle, but the cycle is recorded for the outermost
// call: innerFlag keeps its string and outerFlag becomes true.
TEST(JsonWriter, NestedCallsLeaveTheFlagUntouched) {
  Value innerFlag("untouched");
  const Value obj = selfWriting([&](const Value&) {
    Array cyclic{1};
    cyclic.add(Value(cyclic));
    const std::string text = JSON_SERIALIZE(Value(cyclic), &innerFlag).string();
    core::ASIZE(core::Value(cyclic), 0);
    return Value(text);
  });
  Value outerFlag;
  EXPECT_EQ(JSON_SERIALIZE(obj, &outerFlag).string(), "[1,null]");
  EXPECT_EQ(innerFlag, Value("untouched"));
  EXPECT_EQ(outerFlag, Value(true));
}

// The second call starts fresh, so the cycle found by the first call is not carried over and its
// flag is nil.
TEST(JsonWriter, EachOutermostCallStartsAFreshContext) {
  Array a{1};
  a.add(Value(a));
  Value flag;
  JSON_SERIALIZE(Value(a), &flag);
  core::ASIZE(core::Value(a), 0);
  EXPECT_EQ(flag, Value(true));
  JSON_SERIALIZE(Value(Array{1}), &flag);
  EXPECT_TRUE(flag.isNil());
}

TEST(JsonWriter, AFailureInAHookPropagatesAndLeavesNoContextBehind) {
  // The hook raises instead of returning, so the exception leaves JSON_SERIALIZE mid-array.
  const Value failing = selfWriting([](const Value&) -> Value {
    core::raise(core::GenCode::Argument, "hook failed", "json_escape_self");
  });
  EXPECT_THROW(JSON_SERIALIZE(Value(Array{1, failing})), core::ErrorException);
  // A later call is an outermost call again: its cycle flag is reported.
  Array a{1};
  a.add(Value(a));
  Value flag;
  EXPECT_EQ(JSON_SERIALIZE(Value(a), &flag).string(), "[1,null]");
  EXPECT_EQ(flag, Value(true));
  core::ASIZE(core::Value(a), 0);
}

TEST(JsonWriter, NestingPastTheLimitRaisesInsteadOfOverflowing) {
  // Each step adds a new array to the current one and moves into it, so depth arrays are chained.
  // This is written as depth '[' then depth ']', hence 2 * depth bytes.
  const auto nested = [](int depth) {
    Array root;
    Array at = root;
    for (int i = 1; i < depth; ++i) {
      Array next;
      at.add(Value(next));
      at = next;
    }
    return Value(root);
  };
  const std::string text = write(nested(jsonkit::kMaxWriteDepth));
  EXPECT_EQ(text.size(), 2u * jsonkit::kMaxWriteDepth);
  try {
    write(nested(jsonkit::kMaxWriteDepth + 1));
    FAIL() << "no error raised";
  } catch (const core::ErrorException& e) {
    // The raised error names JSON_SERIALIZE as its operation, not an inner step.
    EXPECT_EQ(e.error().get("operation"), Value("JSON_SERIALIZE"));
  }
}

// A container writes an array of plain values at once, under its lock; that array still counts
// as a level of nesting.
TEST(JsonWriter, ArraysOfPlainValuesInContainersCountTowardsTheLimit) {
  // The root and the containers made for i from 2 to depth - 1 make depth - 1 containers; the
  // innermost array adds the last level, so the text ends with that array and depth - 1 closing
  // braces.
  const auto nested = [](int depth, const Value& innermost) {
    const Value root = core::newObject(jsonkit::JSON_CONTAINER());
    Value at = root;
    for (int i = 2; i < depth; ++i) {
      const Value next = core::newObject(jsonkit::JSON_CONTAINER());
      at.send("set_prop", "a", next);
      at = next;
    }
    at.send("set_prop", "a", innermost);
    return root;
  };
  const std::pair<Value, std::string> innermosts[] = {{Value(Array{}), "[]"},
                                                      {Value(Array{1, "x", true}), R"([1,"x",true])"}};
  for (const auto& [innermost, text] : innermosts) {
    const std::string written = write(nested(jsonkit::kMaxWriteDepth, innermost));
    EXPECT_TRUE(written.ends_with(R"({"a":)" + text + std::string(jsonkit::kMaxWriteDepth - 1, '}')))
        << text;
    EXPECT_THROW(write(nested(jsonkit::kMaxWriteDepth + 1, innermost)), core::ErrorException)
        << text;
  }
}

// Each array and object around a hook shows its step, innermost first, also for values written
// after others that showed none.
TEST(JsonWriter, WriterActivationsAreOnTheStackOfHooks) {
  // One list per hook call. It scans from activation 0 upwards and keeps only names starting with
  // JSON_, so the innermost frame comes first. The first call comes from the hook inside the
  // container, the second from the hook that is a member of the top-level array.
  std::vector<std::vector<std::string>> stacks;
  const Value hook = selfWriting([&](const Value&) {
    std::vector<std::string>& names = stacks.emplace_back();
    for (int n = 0; n < core::activationDepth(); ++n) {
      if (core::PROCNAME(n).starts_with("JSON_")) names.push_back(core::PROCNAME(n));
    }
    return Value("1");
  });
  const Value c = core::newObject(jsonkit::JSON_CONTAINER());
  c.send("set_prop", "a", Array{2});
  c.send("set_prop", "k", hook);
  EXPECT_EQ(write(Value(Array{Array{1}, c, hook})), R"([[1],{"a":[2],"k":1},1])");
  const std::vector<std::string> inContainer = {
      "JSON_SERIALIZE_INTERNAL", "JSON_SERIALIZE", "JSON_Container:json_escape_self",
      "JSON_SERIALIZE_INTERNAL", "JSON_SERIALIZE", "JSON_SERIALIZE_INTERNAL",
      "JSON_SERIALIZE"};
  const std::vector<std::string> inArray = {"JSON_SERIALIZE_INTERNAL", "JSON_SERIALIZE",
                                            "JSON_SERIALIZE_INTERNAL", "JSON_SERIALIZE"};
  EXPECT_THAT(stacks, testing::ElementsAre(inContainer, inArray));
}

TEST(JsonEscapeString, QuotesAndEscapes) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain / text", R"("plain / text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("nul\0one\x1f", 8), R"("nul\u0000one\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"Gr\xf6\xdf"
       "e",
       R"("Gr\u00f6\u00dfe")"},
      {"\x80\x81\x9f", R"("\u20ac\u0081\u0178")"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonkit::JSON_ESCAPE_STRING(Value(c.in)).string(), c.out);
  // Nil is written as an empty quoted string.
  EXPECT_EQ(jsonkit::JSON_ESCAPE_STRING(Value()).string(), "\"\"");
}

}  // namespace
