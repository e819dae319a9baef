// Position, count and length arguments of the text functions, with values that do not fit a
// machine integer: huge, negative, not a number and infinite. Each behaves as its function
// describes the range it falls in; none may fail on the conversion.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/core/tools.h>
#include <rigprobe/toolbelt/stringbuilder.h>
#include <rigprobe/toolbelt/strings.h>

using core::Value;

namespace {

// 1e19 exceeds the largest int64 (about 9.22e18), so neither it nor 1e30 converts to a machine
// integer without a range check.
const Value kHuge(1e30);
const Value kBeyondInt64(1e19);
// The int64 limits themselves sit at the edge of the range, not beyond it. They catch arithmetic
// on a position that would overflow.
const Value kMaxInt(std::numeric_limits<std::int64_t>::max());
const Value kMinInt(std::numeric_limits<std::int64_t>::min());
const Value kNegativeHuge(-1e30);
// NaN compares false with every bound, so it passes range checks written as comparisons unless it
// is handled. The infinities lie beyond every finite bound.
const Value kNaN(std::numeric_limits<double>::quiet_NaN());
const Value kInf(std::numeric_limits<double>::infinity());
const Value kNegInf(-std::numeric_limits<double>::infinity());

// The result, or the description of the error raised instead.
std::string outcome(const std::function<Value()>& run) {
  // Only core::ErrorException is turned into text. Any other exception fails the test as an error
  // instead of a mismatch.
  try {
    return std::string(run().str());
  } catch (const core::ErrorException& e) {
    return "raises: " + std::string(e.error().get("description").str());
  }
}

// The result shows where "X" landed among the four characters: -1 puts it in front, 1e30 at the
// end, and 2.7 gives "abXcd", so the fraction is dropped.
Value inserted(const Value& pos) {
  return core::newObject(toolbelt::STRINGBUILDER(), "abcd")
      .send("insert", "X", pos)
      .send("toString");
}

// The second constructor argument caps the builder's text: 2.5 keeps "ab", while 1e30, NaN and
// -infinity cut nothing.
Value capped(const Value& capacity) {
  return core::newObject(toolbelt::STRINGBUILDER(), "abcd", capacity).send("toString");
}

// "aXaXa" holds three "a"s, and NIL stands for whichever argument the case does not test. A start
// of 1e30 replaces none, a count of 1e30 replaces all three, and a count of -1e30 replaces none.
Value replacedBy(const Value& builderStart, const Value& builderCount) {
  return core::newObject(toolbelt::STRINGBUILDER(), "aXaXa")
      .send("replace", "a", "b", builderStart, builderCount)
      .send("toString");
}

}  // namespace

// Results and raised errors are compared as the same kind of text. A case that should raise "Text
// too long" therefore fails just as clearly when it returns a string instead.
TEST(TextPositions, OutOfRangeNumbersBehaveAsTheirRange) {
  using core::AT;
  using core::LEFT;
  using core::RIGHT;
  using core::SUBSTR;
  // run is a lambda so that the call happens inside outcome's try block. Worked cases: positions
  // count from 1, so SUBSTR("abcd", 2, 1e30) is capped at "bcd"; AT from -infinity searches from
  // the front and finds "c" at 3, from 1e30 it finds nothing and gives 0. STRTRANAT searching "A"
  // replaces the "a"s, so its match ignores case.
  struct Case {
    const char* what;
    std::function<Value()> run;
    std::string expected;
  } cases[] = {
      // A position at or past the end appends, one before the start puts the text in front;
      // a position that is no number is past every end.
      {"insert at 1e19", [] { return inserted(kBeyondInt64); }, "abcdX"},
      {"insert at 1e30", [] { return inserted(kHuge); }, "abcdX"},
      {"insert at the largest integer", [] { return inserted(kMaxInt); }, "abcdX"},
      {"insert at infinity", [] { return inserted(kInf); }, "abcdX"},
      {"insert at NaN", [] { return inserted(kNaN); }, "abcdX"},
      {"insert at -1", [] { return inserted(-1); }, "Xabcd"},
      {"insert at -1e30", [] { return inserted(kNegativeHuge); }, "Xabcd"},
      {"insert at the smallest integer", [] { return inserted(kMinInt); }, "Xabcd"},
      {"insert at -infinity", [] { return inserted(kNegInf); }, "Xabcd"},
      {"insert at 2.7", [] { return inserted(2.7); }, "abXcd"},
      {"capacity 1e30", [] { return capped(kHuge); }, "abcd"},
      {"capacity NaN", [] { return capped(kNaN); }, "abcd"},
      {"capacity -infinity", [] { return capped(kNegInf); }, "abcd"},
      {"capacity 2.5", [] { return capped(2.5); }, "ab"},
      {"builder replace from 1e30", [] { return replacedBy(kHuge, Value()); }, "aXaXa"},
      {"builder replace 1e30 times", [] { return replacedBy(Value(), kHuge); }, "bXbXb"},
      {"builder replace -1e30 times", [] { return replacedBy(Value(), kNegativeHuge); }, "aXaXa"},

      {"SUBSTR from 1e30", [] { return SUBSTR("abcd", kHuge); }, ""},
      {"SUBSTR from infinity", [] { return SUBSTR("abcd", kInf); }, ""},
      {"SUBSTR from -1e30", [] { return SUBSTR("abcd", kNegativeHuge); }, "abcd"},
      {"SUBSTR from the smallest integer", [] { return SUBSTR("abcd", kMinInt); }, "abcd"},
      {"SUBSTR from NaN", [] { return SUBSTR("abcd", kNaN); }, "abcd"},
      {"SUBSTR 1e30 long", [] { return SUBSTR("abcd", 2, kHuge); }, "bcd"},
      {"SUBSTR -infinity long", [] { return SUBSTR("abcd", 2, kNegInf); }, ""},
      {"SUBSTR NaN long", [] { return SUBSTR("abcd", 2, kNaN); }, ""},
      {"LEFT 1e30", [] { return LEFT("abcd", kHuge); }, "abcd"},
      {"LEFT -1e30", [] { return LEFT("abcd", kNegativeHuge); }, ""},
      {"LEFT NaN", [] { return LEFT("abcd", kNaN); }, ""},
      {"RIGHT infinity", [] { return RIGHT("abcd", kInf); }, "abcd"},
      {"RIGHT the smallest integer", [] { return RIGHT("abcd", kMinInt); }, ""},
      {"AT from 1e30", [] { return core::VAR2CHAR(AT("c", "abcd", kHuge)); }, "0"},
      {"AT from -infinity", [] { return core::VAR2CHAR(AT("c", "abcd", kNegInf)); }, "3"},
      {"STRTRAN from 1e30", [] { return core::STRTRAN("aXa", "a", "b", kHuge); }, "aXa"},
      {"STRTRAN 1e19 times", [] { return core::STRTRAN("aXa", "a", "b", 1, kBeyondInt64); }, "bXb"},
      {"STRTRAN NaN times", [] { return core::STRTRAN("aXa", "a", "b", 1, kNaN); }, "aXa"},
      {"PADR to -1e30", [] { return core::PADR("ab", kNegativeHuge); }, ""},
      {"PADL to NaN", [] { return core::PADL("ab", kNaN); }, ""},
      {"PADC to 1e30", [] { return core::PADC("ab", kHuge); }, "raises: Text too long"},
      {"SPACE -infinity", [] { return core::SPACE(kNegInf); }, ""},
      {"SPACE 1e30", [] { return core::SPACE(kHuge); }, "raises: Text too long"},
      {"REPLICATE NaN times", [] { return core::REPLICATE("ab", kNaN); }, ""},
      {"REPLICATE 1e19 times", [] { return core::REPLICATE("ab", kBeyondInt64); },
       "raises: Text too long"},
      {"TOKEN 1e30", [] { return core::TOKEN("a;b", ";", kHuge, 1); }, ""},
      {"TOKEN -1e30", [] { return core::TOKEN("a;b", ";", kNegativeHuge, 1); }, ""},
      {"TOKEN NaN", [] { return core::TOKEN("a;b", ";", kNaN, 1); }, ""},
      {"TOKEN 2.9", [] { return core::TOKEN("a;b", ";", 2.9, 1); }, "b"},
      {"TOKEN skipping 1e30", [] { return core::TOKEN("a;;;b", ";", 2, kHuge); }, "b"},
      {"NUMTOKEN skipping infinity",
       [] { return core::VAR2CHAR(core::NUMTOKEN("a;;;b", ";", kInf)); }, "2"},

      {"STRINGMAX 1e30", [] { return toolbelt::STRINGMAX("abcdef", kHuge); }, "abcdef"},
      {"STRINGMAX the largest integer", [] { return toolbelt::STRINGMAX("abcdef", kMaxInt); },
       "abcdef"},
      {"STRINGMAX -1e30", [] { return toolbelt::STRINGMAX("abcdef", kNegativeHuge); }, ""},
      {"STRINGMAX NaN", [] { return toolbelt::STRINGMAX("abcdef", kNaN); }, ""},
      {"STRINGLINE 1e30 wide", [] { return toolbelt::STRINGLINE("ab\r\ncd", kHuge); }, "ab cd"},
      {"STRINGLINE -infinity wide", [] { return toolbelt::STRINGLINE("ab\r\ncd", kNegInf); }, ""},
      // Occurrences are counted from nStart on and replaced up to nCount times, compared as
      // numbers: a start beyond every count replaces nothing, a count beyond every count limits
      // nothing.
      {"STRTRANAT from 1e30", [] { return toolbelt::STRTRANAT("aXa", "A", "b", kHuge, 0); }, "aXa"},
      {"STRTRANAT from -1e30",
       [] { return toolbelt::STRTRANAT("aXa", "A", "b", kNegativeHuge, 0); }, "bXb"},
      {"STRTRANAT 1e30 times", [] { return toolbelt::STRTRANAT("aXa", "A", "b", 0, kHuge); },
       "bXb"},
      {"STRTRANAT infinitely often", [] { return toolbelt::STRTRANAT("aXa", "A", "b", 0, kInf); },
       "bXb"},
      {"STRTRANAT from the largest integer",
       [] { return toolbelt::STRTRANAT("aXa", "A", "b", kMaxInt, kMaxInt); }, "aXa"},
  };
  // The streamed description names the failing case, since all cases share one test.
  for (const auto& c : cases) EXPECT_EQ(outcome(c.run), c.expected) << c.what;
}
