// How string values keep their bytes: short texts in the value itself, texts built in a
// TextBuffer, room for reading past the end of long texts, and copies handed out with references
// taken in batches. Counting mistakes show
// as leaks or double frees under AddressSanitizer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <rigprobe/core/core.h>
#include "core_internal/shared_text.h"
#include "core_internal/text_buffer.h"

namespace {

using core::Value;

TEST(TextBuffer, PiecesBecomeOneStringWithoutLosingBytes) {
  core::TextBuffer out;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    // Every length from empty to past what short copies take, and long ones.
    std::string piece = std::string(i % 23, static_cast<char>('a' + i % 26)) + std::to_string(i);
    if (i % 7 == 0) piece += std::string(300, 'x');
    if (i % 11 == 0) piece.clear();
    out.put(piece);
    expected += piece;
  }
  out.put('!');
  expected += '!';
  EXPECT_EQ(out.view(), expected);
  const Value v = out.take();
  EXPECT_EQ(v.str(), expected);
  EXPECT_EQ(out.size(), 0u);
  EXPECT_TRUE(out.take().isString());  // an empty buffer gives the empty string
  EXPECT_EQ(out.take().str(), "");
}

// Around the length up to which a text lives in the value (14 bytes), every way of making,
// copying, moving and overwriting a string keeps its bytes; bytes of one never show in another.
TEST(StringValue, EveryLengthKeepsItsBytesThroughCopiesMovesAndGrowth) {
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += static_cast<char>(i == 3 ? '\0' : 'A' + (n + i) % 26);
    texts.push_back(t);
  }
  texts.push_back(std::string(1500, 'z'));  // a moved std::string keeps its buffer from here
  std::vector<Value> made;
  for (const std::string& t : texts) {
    made.emplace_back(std::string_view(t));
    made.emplace_back(std::string(t));
    core::TextBuffer out;
    out.put(t);
    made.push_back(out.take());
  }
  std::vector<Value> copies;
  for (const Value& v : made) {
    Value copy = v;
    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNil());
    Value assigned(12);
    assigned = moved;        // over a number
    moved = Value("other");  // the copy does not follow the original
    assigned = assigned;     // onto itself
    copies.push_back(assigned);  // the vector grows and moves what it holds
  }
  ASSERT_EQ(copies.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    const std::string& t = texts[i / 3];
    EXPECT_EQ(made[i].str(), t) << "length " << t.size() << ", way " << i % 3;
    EXPECT_EQ(copies[i].str(), t) << "length " << t.size() << ", way " << i % 3;
    EXPECT_TRUE(copies[i] == made[i]);
  }
  // Equal texts are equal whichever way they were made; others differ, also by one byte.
  EXPECT_TRUE(Value(std::string_view(texts[14])) == Value(std::string(texts[14])));
  EXPECT_FALSE(Value(texts[14]) == Value(texts[13] + "x"));
  // In an array that grows and takes elements from its front, as a queue does.
  const Value queue = core::Array();
  std::vector<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& t : texts) {
      core::AADD(queue, Value(t));
      expected.push_back(t);
    }
    for (std::size_t k = 0; k < texts.size() / 2; ++k) {
      EXPECT_EQ(queue.array()[1].str(), expected.front());
      core::AREMOVE(queue, 1, 1);
      expected.erase(expected.begin());
    }
  }
  const core::Array left = queue.array();
  ASSERT_EQ(left.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(left[static_cast<std::int64_t>(k + 1)].str(), expected[k]);
  }
}

TEST(TextBuffer, LongTextsHaveRoomToReadPastTheirEnd) {
  struct Case {
    const char* name;
    Value text;
    bool room;
  };
  core::TextBuffer built;
  built.put(std::string(5000, 'b'));
  const Case cases[] = {
      {"short", Value(std::string(10, 'a')), false},
      {"long", Value(std::string_view(std::string(5000, 'a'))), true},
      {"built", built.take(), true},
      {"not a string", Value(42), false},
      {"NIL", Value(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::TextBuffer::roomAfter(c.text) >= 64, c.room) << c.name;
  }
}

TEST(SharedText, CopiesOutliveTheSharerAndEachHoldsItsOwnReference) {
  std::vector<Value> copies;
  {
    core::SharedText shared(Value(std::string("a key of some length")));
    for (int i = 0; i < 200; ++i) copies.push_back(shared.copy());  // several batches
    core::SharedText moved(std::move(shared));
    copies.push_back(moved.copy());
    core::SharedText assigned;
    assigned = std::move(moved);
    copies.push_back(assigned.copy());
  }
  for (const Value& v : copies) EXPECT_EQ(v.str(), "a key of some length");
  copies.resize(1);
  EXPECT_EQ(copies[0].str(), "a key of some length");

  core::SharedText empty(Value(""));
  EXPECT_EQ(empty.copy().str(), "");
  core::SharedText shortKey(Value("id"));  // kept in the value: copies take no reference
  EXPECT_EQ(shortKey.copy().str(), "id");
}

}  // namespace
