/*
 * Tests the process settings kept by SET: the default of each known id, that every write answers
 * the value it replaced, that a nil value changes nothing, that known ids refuse values of the
 * wrong kind or range with an argument error and keep their old value, and that date formatting
 * stays whole while another thread switches the format. ScopedSetting restores a setting when its
 * scope ends, so one test's changes do not reach the next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <rigprobe/core/core.h>
#include "stdlib_testing.h"

using namespace core;
using stdlib_testing::raisesArgumentError;
using stdlib_testing::same;
using stdlib_testing::ScopedSetting;

TEST(Settings, Defaults) {
  struct Case {
    int id;
    Value expected;
  } cases[] = {
      {SET_DATEFORMAT, "dd.mm.yyyy"},
      {SET_CENTURY, false},
      {SET_EXACT, false},
      {SET_DECIMALS, 2},
      {SET_EPOCH, 1950},
      {SET_41, 0},
      {SET_43, 0},
      {99, Value()},
  };
  // same() tells integral from floating, so a default of 2 must come back integral. An id with no
  // setting, such as 99, reads as nil.
  for (const Case& c : cases) EXPECT_TRUE(same(SET(c.id), c.expected)) << c.id;
}

TEST(Settings, SettingAnswersThePreviousValue) {
  struct Case {
    int id;
    Value first;
    Value second;
  } cases[] = {
      {SET_DATEFORMAT, "dd.mm.yy", "mm/dd/yyyy"},
      {SET_CENTURY, true, false},
      {SET_41, -1.0, 7},
      {SET_43, 0, "any kind"},
      {1234, Array{1}, true},
  };
  for (const Case& c : cases) {
    // Read before writing so the value can be put back afterwards.
    const Value original = SET(c.id);
    // Each write answers the value it replaced. Ids 41, 43 and 1234 take numbers, text and arrays
    // alike.
    EXPECT_TRUE(same(SET(c.id, c.first), original)) << c.id;
    EXPECT_TRUE(same(SET(c.id, c.second), c.first)) << c.id;
    EXPECT_TRUE(same(SET(c.id), c.second)) << c.id;
    // Ids that started as nil are not restored, since writing nil leaves a setting as it is.
    if (!original.isNil()) SET(c.id, original);
  }
}

TEST(Settings, NilChangesNothing) {
  ScopedSetting format(SET_DATEFORMAT, "yyyy-mm-dd");
  // A nil value answers the current value and leaves it in place.
  EXPECT_TRUE(same(SET(SET_DATEFORMAT, Value()), Value("yyyy-mm-dd")));
  EXPECT_TRUE(same(SET(SET_DATEFORMAT), Value("yyyy-mm-dd")));
}

TEST(Settings, KnownSettingsRefuseOtherKinds) {
  struct Case {
    int id;
    Value bad;
  } cases[] = {
      {SET_DATEFORMAT, 4}, {SET_CENTURY, "yes"}, {SET_EXACT, 1},
      {SET_DECIMALS, "2"}, {SET_DECIMALS, -1},   {SET_DECIMALS, 100},
      {SET_EPOCH, 0},      {SET_EPOCH, 9901},    {SET_EPOCH, true},
  };
  for (const Case& c : cases) {
    const Value before = SET(c.id);
    // Besides wrong kinds, the cases cover numbers out of range: decimals -1 and 100, epoch 0 and
    // 9901.
    EXPECT_TRUE(raisesArgumentError([&] { SET(c.id, c.bad); }, "SET")) << c.id;
    // A refused write must leave the earlier value unchanged.
    EXPECT_TRUE(same(SET(c.id), before)) << c.id;
  }
}

// Writers switch the date format while readers format dates: every text a reader gets is the
// date in one of the two formats, never a mixture or a torn value.
TEST(SettingsConcurrency, FormatChangesWhileDatesAreWritten) {
  ScopedSetting format(SET_DATEFORMAT, "dd.mm.yyyy");
  const Value date = stdlib_testing::day(2024, 12, 31);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    // Odd rounds write the two-digit-year format and even rounds the four-digit one. After 20000
    // writes the readers are told to stop.
    for (int i = 0; i < 20000; ++i) SET(SET_DATEFORMAT, i % 2 ? "dd.mm.yy" : "dd.mm.yyyy");
    stop = true;
  });
  for (int r = 0; r < 2; ++r)
    threads.emplace_back([&] {
      while (!stop) {
        const std::string text(DTOC(date).str());
        // These are the only two texts 2024-12-31 can give in the two formats. Anything else
        // counts as wrong.
        if (text != "31.12.24" && text != "31.12.2024") ++wrong;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}
