/*
 * Exercises the StringBuilder class through messages sent to new objects. It covers how the
 * optional starting text and capacity set up a builder, how append and its line and format
 * variants convert values, and how insert, replace, clear, length and asArray behave. A fixture
 * fixes the date format to dd.mm.yyyy for each test and restores the earlier setting afterwards,
 * so that date appends give a known text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/stringbuilder.h>

using core::Value;

namespace {

// Both constructor arguments default to NIL, which the tests treat as no starting text and no
// capacity limit.
Value builder(const Value& text = Value(), const Value& capacity = Value()) {
  return core::newObject(toolbelt::STRINGBUILDER(), text, capacity);
}

std::string text(const Value& sb) {
  return std::string(sb.send("toString").str());
}

class StringBuilder : public ::testing::Test {
 protected:
  // The value core::SET hands back is kept in saved_ so that TearDown can put the setting back
  // after the test.
  void SetUp() override { saved_ = core::SET(core::SET_DATEFORMAT, "dd.mm.yyyy"); }
  void TearDown() override { core::SET(core::SET_DATEFORMAT, saved_); }

 private:
  Value saved_;
};

}  // namespace

TEST_F(StringBuilder, StartsEmptyWithoutLimit) {
  const Value sb = builder();
  EXPECT_EQ(text(sb), "");
  EXPECT_EQ(sb.send("length"), Value(0));
}

// Capacity only truncates what toString returns: "abcdefgh" with capacity 5 gives "abcde" while
// length still reports 8, and a capacity of 0 or NIL leaves the text uncut.
TEST_F(StringBuilder, CapacityLimitsOnlyToString) {
  struct Case {
    Value start, capacity;
    const char* expected;
  } cases[] = {{"abcdefgh", 5, "abcde"},
               {"abc", 5, "abc"},
               {"abcdefgh", 0, "abcdefgh"},
               {"abcdefgh", Value(), "abcdefgh"}};
  for (const auto& c : cases) {
    const Value sb = builder(c.start, c.capacity);
    EXPECT_EQ(text(sb), c.expected);
    EXPECT_EQ(sb.send("length"), core::LEN(c.start));
  }
}

TEST_F(StringBuilder, AppendConvertsByKind) {
  struct Case {
    Value value;
    const char* expected;
  } cases[] = {{"x", "x"},       {true, "true"},
               {false, "false"}, {Value::date(core::julianDay(2024, 12, 31)), "31.12.2024"},
               {12, "12"},       {2.5, "2.5"},
               {Value(), "NIL"}};
  for (const auto& c : cases) EXPECT_EQ(text(builder().send("append", c.value)), c.expected);
}

TEST_F(StringBuilder, LineBreaks) {
  EXPECT_EQ(text(builder().send("appendLine")), "\r\n");
  EXPECT_EQ(text(builder().send("appendLine", "x")), "x\r\n");
  EXPECT_EQ(text(builder().send("appendLine", Value())), "\r\n");

  // appendLineValue puts the line break before a value and skips NIL and empty values, so these
  // five values give only "a", one break and "b"; a builder that already holds text gets the break
  // before its first value.
  const Value sb = builder();
  for (const Value& v : {Value(), Value("a"), Value(), Value(""), Value("b")}) {
    sb.send("appendLineValue", v);
  }
  EXPECT_EQ(text(sb), "a\r\nb");
  EXPECT_EQ(text(builder("x").send("appendLineValue", 1)), "x\r\n1");
}

TEST_F(StringBuilder, FormattedAppends) {
  const Value picture("@Z 999.99");
  const std::string formatted(core::TRANSFORM(12.5, picture).str());
  EXPECT_EQ(text(builder("=").send("appendFormat", 12.5, picture)), "=" + formatted);
  EXPECT_EQ(text(builder().send("appendFormatLine", 12.5, picture)), formatted + "\r\n");
}

// The position counts the characters kept in front of the inserted text; a position past the end,
// such as 9 on four characters, appends.
TEST_F(StringBuilder, InsertAfterTheFirstCharacters) {
  struct Case {
    int pos;
    const char* expected;
  } cases[] = {{2, "abXcd"}, {0, "Xabcd"}, {3, "abcXd"}, {4, "abcdX"}, {9, "abcdX"}};
  for (const auto& c : cases) {
    EXPECT_EQ(text(builder("abcd").send("insert", "X", c.pos)), c.expected) << c.pos;
    // the same on a text that was partly appended
    EXPECT_EQ(
        text(builder("a").send("append", "b").send("append", "cd").send("insert", "X", c.pos)),
        c.expected)
        << c.pos;
  }
}

TEST_F(StringBuilder, ReplaceClearLengthAndLines) {
  const Value sb = builder("a-b").send("append", "-c-d");
  EXPECT_EQ(sb.send("length"), Value(7));
  EXPECT_EQ(text(sb.send("replace", "-", "+")), "a+b+c+d");
  EXPECT_EQ(text(sb.send("clear")), "");
  EXPECT_EQ(sb.send("length"), Value(0));

  // The bare appendLine yields an empty middle line, and the break after the last line adds no
  // fourth element.
  sb.send("appendLine", "eins").send("appendLine").send("appendLine", "drei");
  const Value lines = sb.send("asArray");
  ASSERT_EQ(lines.array().size(), 3u);
  EXPECT_EQ(lines.array().at(1), Value("eins"));
  EXPECT_EQ(lines.array().at(2), Value(""));
  EXPECT_EQ(lines.array().at(3), Value("drei"));
}

// Start and count are passed through unchanged, so the result must equal core::STRTRAN called with
// the same arguments.
TEST_F(StringBuilder, ReplacePassesStartAndCountThrough) {
  EXPECT_EQ(text(builder("a-b-c-d").send("replace", "-", "+", 2, 1)),
            std::string(core::STRTRAN("a-b-c-d", "-", "+", 2, 1).str()));
}

TEST_F(StringBuilder, ChangingMethodsReturnTheBuilder) {
  const Value sb = builder("abc");
  const std::vector<std::function<Value()>> calls = {
      [&] { return sb.send("append", 1); },
      [&] { return sb.send("appendLine", 1); },
      [&] { return sb.send("appendLineValue", 1); },
      [&] { return sb.send("appendFormat", 1, "9"); },
      [&] { return sb.send("appendFormatLine", 1, "9"); },
      [&] { return sb.send("insert", 1, 1); },
      [&] { return sb.send("replace", "a", "b"); },
      [&] { return sb.send("clear"); },
  };
  // Each changing method must return the builder itself, which is what lets the other tests chain
  // their sends.
  for (const auto& call : calls) EXPECT_TRUE(exactEquals(call(), sb));
}

TEST_F(StringBuilder, ConversionIsHidden) {
  // _convertValue cannot be sent from outside the class; the send throws.
  EXPECT_THROW(builder().send("_convertValue", 1), core::ErrorException);
}

// A starting value that is not text is accepted on construction but makes the first append throw.
TEST_F(StringBuilder, StartingTextOfAnotherKindFailsOnAppend) {
  EXPECT_THROW(builder(5).send("append", "x"), core::ErrorException);
}
