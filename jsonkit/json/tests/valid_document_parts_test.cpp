// The reader of valid documents on what its own ways of working could get wrong, against the
// token reader: documents longer than one part of its first stage (part ends that fall inside
// strings, between the digits of a number, into long runs of blanks, faults that lie in a later
// part), and documents of so many keys that it stops sharing them (objects that name a key twice
// then, and the hashes of keys it kept without them).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>
#include "json/tests/same_value.h"
#include "json/valid_document.h"

namespace {

using core::Value;
using jsonkit::reading::readByTokens;
using jsonkit::reading::readValidDocument;

// Whether text reads to exactly the token reader's value (declined: expectValue false).
::testing::AssertionResult readsAlike(const std::string& text, bool expectValue) {
  const std::optional<Value> valid = readValidDocument(text);
  if (!valid) {
    return expectValue ? ::testing::AssertionFailure() << "declined"
                       : ::testing::AssertionSuccess();
  }
  if (!expectValue) return ::testing::AssertionFailure() << "not declined";
  bool failed = false;
  const Value byTokens = readByTokens(text, failed);
  if (failed) return ::testing::AssertionFailure() << "the token reader failed";
  if (auto d = jsonkit::testing::differenceOf(*valid, byTokens)) {
    return ::testing::AssertionFailure() << "valid reader vs token reader at " << *d;
  }
  return ::testing::AssertionSuccess();
}

std::string repeat(std::string_view unit, std::size_t n) {
  std::string s;
  s.reserve(unit.size() * n);
  for (std::size_t i = 0; i < n; ++i) s += unit;
  return s;
}

// An array of n copies of element, about `bytes` long.
std::string arrayOf(std::string_view element, std::size_t bytes) {
  std::string text = "[";
  while (text.size() < bytes) {
    if (text.size() > 1) text += ',';
    text += element;
  }
  return text + "]";
}

struct Case {
  const char* name;
  std::string text;
  bool value;  // whether the valid reader gives a value; else it declines
};

TEST(JsonValidDocumentParts, LongDocumentsReadAsTheTokenReaderReadsThem) {
  constexpr std::size_t kLong = 700000;  // some ten parts
  const Case cases[] = {
      // Commas, brackets and line feeds inside strings: where a part would end inside one.
      {"strings of commas and closers", arrayOf(R"("a,b},c],{\"d\":[1,2]}, ,")", kLong), true},
      {"escaped line feeds and quotes", arrayOf(R"({"k":"x\n,\"y\",\\","n":-1.5e3})", kLong), true},
      {"one string longer than a part", "[\"" + repeat("ab,cd}, ", 40000) + "\",1]", true},
      {"strings longer than parts, one after the other",
       arrayOf("\"" + repeat("x,", 50000) + "\"", kLong), true},
      {"numbers of every length", arrayOf("-0.1,12,123.25e-3,1.7976931348623157e308,9", kLong),
       true},
      {"long mantissas", arrayOf("1.2345678901234567890123,0.000000000000000000000123", kLong),
       true},
      {"words", arrayOf("true,false,null", kLong), true},
      {"nested arrays", arrayOf("[[1,[2,[3]]],[]]", kLong), true},
      {"objects of repeated keys", arrayOf(R"({"a":1,"b":{"a":[2]},"c":"x"})", kLong), true},
      {"blanks longer than a part",
       "[1," + repeat(" ", 300000) + "2," + repeat("\n", 200000) + "3]", true},
      {"blanks after the root", "{\"a\":[1]}" + repeat(" \n\t\r", 100000), true},
      {"indented lines", arrayOf("\n    {\n      \"k\": \"v\",\n      \"n\": 1\n    }", kLong),
       true},
      // Faults in a later part than the first.
      {"a word after the root, far on", "[1]" + repeat(" ", 200000) + "x", false},
      {"a second root, far on", arrayOf("1", kLong) + " [2]", false},
      {"invalid UTF-8 far on", arrayOf("\"a\"", kLong) + "\n[\"\xff\"]", false},
      {"invalid UTF-8 in a late string", arrayOf("\"a\"", kLong).insert(kLong / 2 + 1, "\"\xc3\","),
       false},
      {"a control byte in a late string",
       arrayOf("\"a\"", kLong).insert(kLong / 2 + 1, "\"\x01\","), false},
      {"a missing comma far on", arrayOf("1", kLong).insert(kLong / 2 + 1, "2 "), false},
      {"unclosed string at the end", arrayOf("\"a\"", kLong) + "\"", false},
      {"unclosed array at the end", arrayOf("1", kLong).substr(0, kLong - 3), false},
  };
  for (const Case& c : cases) EXPECT_TRUE(readsAlike(c.text, c.value)) << c.name;
}

// A part ends at every offset of a unit in turn: strings, escapes and numbers cut anywhere.
TEST(JsonValidDocumentParts, PartsMayEndAnywhereInAUnit) {
  const std::string unit = R"({"k":"a,\"b\\\",\u00e9],","n":[-12.5e-3,0,true],"s":"x,y"},)";
  for (std::size_t shift = 0; shift < unit.size(); ++shift) {
    const std::string text =
        "[" + repeat(" ", shift) + arrayOf(unit.substr(0, unit.size() - 1), 200000) + "]";
    ASSERT_TRUE(readsAlike(text, true)) << "shifted by " << shift;
  }
}

// The members of object i that no other object names: short keys, twelve in the first objects,
// which make the reader stop sharing such keys, two in the others.
std::string ownMembers(std::size_t i) {
  std::string text;
  for (char k = 'a'; k < (i < 1000 ? 'a' + 12 : 'a' + 2); ++k) {
    text += (text.empty() ? "\"q" : ",\"q") + std::to_string(i) + k + "\":" + std::to_string(i);
  }
  return text;
}

// Objects with keys of their own, and the members `each` in every one: after a few hundred such
// objects, the reader keeps their keys apart from its table of shared keys, and small objects'
// keys without their hashes.
std::string manyKeys(std::size_t objects, std::string_view each) {
  std::string text = "[";
  for (std::size_t i = 0; i < objects; ++i) {
    if (i) text += ',';
    text += "{" + ownMembers(i) + std::string(each) + "}";
  }
  return text + "]";
}

TEST(JsonValidDocumentParts, KeysOfTheirOwnReadAsTheTokenReaderReadsThem) {
  const Case cases[] = {
      {"distinct keys", manyKeys(5000, R"(,"v":"w")"), true},
      {"a key named twice in other case", manyKeys(5000, R"(,"ab1":1,"AB1":2)"), true},
      {"a key named twice in a larger object",
       manyKeys(5000, R"(,"a1":1,"b1":2,"c1":3,"d1":4,"e1":5,"f1":6,"g1":7,"h1":8,"A1":9)"), true},
      {"keys of equal hashes", manyKeys(5000, R"(,"codding":1,"gnu":2)"), true},
      {"keys of equal hashes in a larger object",
       manyKeys(5000,
                R"(,"a1":1,"b1":2,"c1":3,"d1":4,"e1":5,"f1":6,"g1":7,"h1":8,"codding":9,"gnu":10)"),
       true},
      {"escaped and long keys among them",
       manyKeys(5000, R"(,"\u0041b":1,"a-key-longer-than-a-short-text":2,"Ab":3)"), true},
      {"nested objects under them", manyKeys(5000, R"(,"o":{"p":{"q":[{"r":1,"R":2}]}})"), true},
  };
  for (const Case& c : cases) EXPECT_TRUE(readsAlike(c.text, c.value)) << c.name;
}

// Objects whose keys came without their hashes find their properties, and show the same hashes
// as objects that had them all along.
TEST(JsonValidDocumentParts, KeysKeptWithoutHashesAreFoundByThem) {
  const std::string text = manyKeys(5000, R"(,"Name":"n","id":7)");
  const Value read = jsonkit::JSON_UNSERIALIZE(Value(text));
  const core::Array objects = read.array();
  for (std::size_t i = 1; i <= objects.size(); i += 499) {
    const Value object = objects.at(i);
    const std::string own = "Q" + std::to_string(i - 1) + "B";
    EXPECT_EQ(object.send("get_prop", Value(own)), Value(static_cast<std::int64_t>(i - 1))) << i;
    EXPECT_EQ(object.send("get_prop", Value("NAME")), Value("n")) << i;
    object.send("set_prop", Value("ID"), Value(8));
    EXPECT_EQ(object.send("get_prop", Value("id")), Value(8)) << i;
    object.send("set_prop", Value("more"), Value(9));
    EXPECT_EQ(object.send("get_prop", Value("MORE")), Value(9)) << i;
    const Value alone = jsonkit::JSON_UNSERIALIZE(
        Value("{" + ownMembers(i - 1) + R"(,"Name":"n","id":8,"more":9})"));
    EXPECT_FALSE(jsonkit::testing::differenceOf(object, alone)) << i;
  }
}

}  // namespace
