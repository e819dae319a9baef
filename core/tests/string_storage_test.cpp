// How string values keep their bytes: texts built in a TextBuffer, room for reading past the end
// of long texts, and copies handed out with references taken in batches. Counting mistakes show
// as leaks or double frees under AddressSanitizer.
#include <gtest/gtest.h>

#include <string>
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
}

}  // namespace
