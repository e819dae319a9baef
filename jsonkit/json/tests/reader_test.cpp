// JSON_UNSERIALIZE: values from the token sequence, the lenient reading and the failure flag.
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

namespace {

using core::Value;
using jsonkit::JSON_UNSERIALIZE;

// Read values are compared through their JSON_SERIALIZE text.
std::string write(const Value& v) {
  return jsonkit::JSON_SERIALIZE(v).string();
}

// Each case gives the input text, the serialized value expected and the expected value of the
// failure flag.
struct ReadCase {
  const char* name;
  std::string text;
  const char* written;  // JSON_SERIALIZE of the value read
  bool error;
};

TEST(JsonReader, ReadsDocuments) {
  // Floating numbers are written with six decimals. Integers past 64 bits read as floating, and
  // doubles out of range become null. Words in another case read as the number 0. Keys match
  // regardless of case, so "A":3 replaces the value of "a" in its first place under the text "a".
  // On failure, containers left unclosed are not attached to their parent.
  const ReadCase cases[] = {
      {"integral", "42", "42", false},
      {"negative floating", "-2.5", "-2.500000", false},
      {"exponent is floating", "1e2", "100.000000", false},
      {"beyond 64 bits is floating", "18446744073709551616", "18446744073709551616.000000", false},
      {"beyond double range", "[1e999,-1e999]", "[null,null]", false},
      {"string", R"("abc")", R"("abc")", false},
      {"true", "true", "true", false},
      {"null", "null", "null", false},
      {"words in other case are numbers", "[TRUE,Null]", "[0,0]", false},
      {"only the first value counts", "1 2", "1", false},
      {"starts with a closer", "] [1]", "null", false},
      {"empty object", "{}", "{}", false},
      {"empty array", "[]", "[]", false},
      {"object with nested array", R"({"a":1,"b":[2,3]})", R"({"a":1,"b":[2,3]})", false},
      {"no colons or commas needed", R"({"a" 1 "b" [2 3]})", R"({"a":1,"b":[2,3]})", false},
      {"key without value", R"({"a"})", "{}", false},
      {"duplicate keys keep first place and text", R"({"a":1,"b":2,"A":3})", R"({"a":3,"b":2})",
       false},
      {"number keys", R"({1:true})", R"({"1":true})", false},
      {"stray text skipped", "[1, xyz 2 ;; 3]", "[1,2,3]", false},
      {"escapes decoded", R"(["a\n\u00e4"])", R"(["a\n\u00e4"])", false},
      {"unclosed array", "[1,2", "[1,2]", true},
      {"unclosed inner array not attached", "[1,[2", "[1]", true},
      {"unclosed object has no properties", R"({"a":1)", "{}", true},
      {"unclosed array in an object", R"({"a":[1,2)", "{}", true},
      {"unclosed string ends the document", R"({"a":"x)", "{}", true},
      {"bracket closes an object unpaired", R"([{"a":1]])", "[{}]", true},
      {"superfluous square bracket ignored", "[1]]", "[1]", false},
      {"brace closing an array fails", "[1,}", "[1]", true},
      {"superfluous brace fails", "{}}", "{}", true},
      {"values after failure are dropped", "[1,},2]", "[1]", true},
  };
  for (const auto& c : cases) {
    // The flag starts as a string, so comparing it with a logical proves the reader writes true or
    // false in every case, not only on failure.
    Value lError("untouched");
    const Value v = JSON_UNSERIALIZE(Value(c.text), &lError);
    EXPECT_EQ(write(v), c.written) << c.name;
    EXPECT_EQ(lError, Value(c.error)) << c.name;
  }
}

TEST(JsonReader, TextWithoutTokensIsAnError) {
  // The inputs include nil. Text with no token gives nil and sets the flag.
  for (const Value& text : {Value(""), Value("   \r\n"), Value(", : ;"), Value("hello"), Value()}) {
    Value lError(false);
    EXPECT_TRUE(JSON_UNSERIALIZE(text, &lError).isNil());
    EXPECT_EQ(lError, Value(true));
  }
}

TEST(JsonReader, KeepsTheKindsOfNumbersAndObjects) {
  // Array access is 1-based: element 1 is 7, element 2 is 7.0 and element 3 is the object.
  const Value v = JSON_UNSERIALIZE(Value(R"([7, 7.0, {"k":1}])"));
  const core::Array a = v.array();
  EXPECT_TRUE(a.at(1).isInteger());
  EXPECT_TRUE(a.at(2).isFloat());
  ASSERT_TRUE(a.at(3).isObject());
  EXPECT_EQ(a.at(3).object().className(), "JSON_Container");
  // The key "k" is found under "K", since lookup ignores letter case.
  EXPECT_EQ(a.at(3).get("K"), Value(1));
}

TEST(JsonReader, TheCallersHandlerIsInForceAfterAFailure) {
  int calls = 0;
  // The handler counts its calls. The reader's failure must not call it, and the scope's handler
  // must still be in force after the reader returns.
  const Value mine(core::Block([&](core::Args&) {
    ++calls;
    return Value();
  }));
  core::ErrorBlockScope scope(mine);
  Value lError;
  JSON_UNSERIALIZE(Value("[}"), &lError);
  EXPECT_EQ(lError, Value(true));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(core::ERRORBLOCK(), mine);
}

// An application's error handler may read JSON: the reader's own guarded region recovers
// there too, and the handler then breaks out of the region it serves.
TEST(JsonReader, ReadsInsideAnErrorHandler) {
  Value lError;
  // Inside the handler, the reader fails and recovers on its own. BREAK then leaves the guarded
  // region below with the error object, which is argument 1.
  const Value handler(core::Block([&](core::Args& a) -> Value {
    JSON_UNSERIALIZE(Value("[}"), &lError);
    core::BREAK(a.get(1));
  }));
  core::ErrorBlockScope scope(handler);
  // Adding 1 and "x" raises the error that invokes the handler. The error value returned shows the
  // operation "+".
  const Value recovered = core::guarded([]() -> Value { return Value(1) + Value("x"); },
                                        [](Value& err) { return err; });
  EXPECT_EQ(lError, Value(true));
  ASSERT_TRUE(recovered.isObject());
  EXPECT_EQ(recovered.get("operation"), Value("+"));
}

TEST(JsonReader, ReadsAMillionOpeningBracketsAndFreesThem) {
  for (const bool closed : {false, true}) {
    // Without closers, the flag is set but the outermost array is still returned.
    std::string text(1000000, '[');
    if (closed) text.append(1000000, ']');
    Value lError;
    Value v = JSON_UNSERIALIZE(Value(text), &lError);
    EXPECT_EQ(lError, Value(!closed));
    EXPECT_TRUE(v.isArray());
    v = Value();  // freeing the nested value must not recurse
  }
}

TEST(JsonReader, ReadsAnObjectWithManyKeys) {
  std::string text = "{";
  for (int i = 0; i < 100000; ++i)
    text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // The trailing comma is replaced by the closing brace.
  text.back() = '}';
  const Value v = JSON_UNSERIALIZE(Value(text));
  EXPECT_EQ(v.send("get_prop", "k99999"), Value(99999));
  EXPECT_EQ(v.send("get_prop", "k0"), Value(0));
}

// A read object keeps up to a few dozen properties in its own allocation: each size around the
// limits holds its properties, finds them in any letter case and takes more, which move out.
TEST(JsonReader, ReadObjectsOfEachSizeTakeMoreProperties) {
  // For each size, the read object must serialize back in key order. It then takes 70 more
  // properties, which are written after the read ones in the order set.
  for (const int n : {1, 2, 3, 4, 15, 16, 17, 40}) {
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    const Value v = JSON_UNSERIALIZE(Value(text));
    ASSERT_EQ(write(v), text) << n;
    std::string more = text.substr(0, text.size() - 1);
    for (int i = n; i < n + 70; ++i) {
      v.send("set_prop", "x" + std::to_string(i), i);
      more += ",\"x" + std::to_string(i) + "\":" + std::to_string(i);
    }
    v.send("set_prop", "K0", "first");
    // The first ":0" is always the value of k0, because k0 comes first. Setting "K0" changes that
    // value in place, under the key text "k0".
    EXPECT_EQ(write(v), more.replace(more.find(":0"), 2, ":\"first\"") + "}") << n;
    // The read properties are still found by case-insensitive keys after more are added.
    for (int i = 1; i < n; ++i) EXPECT_EQ(v.send("get_prop", "K" + std::to_string(i)), Value(i)) << n;
  }
}

TEST(JsonReader, ReadsLongStringLiterals) {
  // Plain bytes, and escapes, which cost a matcher that backtracks the most.
  for (const std::string& unit : {std::string("x"), std::string("\\\"")}) {
    std::string body;
    while (body.size() < 13 * 1024 * 1024) body += unit;
    Value lError;
    const Value v = JSON_UNSERIALIZE(Value("[\"" + body + "\"]"), &lError);
    EXPECT_EQ(lError, Value(false));
    ASSERT_TRUE(v.isArray());
    ASSERT_EQ(v.array().size(), 1u);
    // Element 1 is the only one, and its length counts one byte per unit: 13 MiB for x, half the
    // body for \".
    EXPECT_EQ(v.array().at(1).str().size(), body.size() / unit.size());  // a byte per unit
  }
}

}  // namespace
