// _zvTimeStamp: the stamp number and its forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <rigprobe/core/core.h>
#include "diagnostics/internal.h"

namespace {

using core::Value;

class TimeStamp : public ::testing::Test {
 protected:
  // Fixes the date format to dd.mm.yyyy for each test and restores the earlier one after it,
  // because asString builds its date part with DTOC, which follows that setting.
  void SetUp() override { saved_ = core::SET(core::SET_DATEFORMAT, "dd.mm.yyyy"); }
  void TearDown() override { core::SET(core::SET_DATEFORMAT, saved_); }
  // A NIL seconds argument is read as 0 by init.
  static Value stamp(const Value& x, const Value& seconds = Value()) {
    return core::newObject(jsonkit::_ZVTIMESTAMP(), x, seconds);
  }
  Value saved_;
};

TEST_F(TimeStamp, NativeStampFromDateAndSeconds) {
  // 47655.16 seconds is 13:14:15.16, so the stamp is 20240131 × 10000000 + 4765516; asDToSSeconds
  // pads INT(47655.16) to five digits.
  const Value s = stamp(Value::date(core::julianDay(2024, 1, 31)), 47655.16);
  EXPECT_EQ(s.get("stamp"), Value(std::int64_t{202401314765516}));
  EXPECT_TRUE(s.get("stamp").isInteger());
  EXPECT_EQ(s.get("date"), Value::date(core::julianDay(2024, 1, 31)));
  EXPECT_EQ(s.get("seconds"), Value(47655.16));
  EXPECT_EQ(s.get("asString"), Value("31.01.2024, 13:14"));
  EXPECT_EQ(s.send("asString", true), Value("31.01.2024, 13:14:15"));
  EXPECT_EQ(s.get("asString14"), Value("20240131131415"));
  EXPECT_EQ(s.get("asDToSTime"), Value("202401311314"));
  EXPECT_EQ(s.send("asDToSTime", true), Value(std::int64_t{202401311314}));
  EXPECT_EQ(s.send("asDToSTimeSec", true), Value(std::int64_t{20240131131415}));
  EXPECT_EQ(s.get("asDToSSeconds"), Value("2024013147655"));
}

TEST_F(TimeStamp, SuppliedLayoutsAndText) {
  struct Case {
    Value given;
    const char* timeWithSeconds;
    const char* timeWithout;
  };
  // Numbers of 14 or 12 digits are kept as given, and their time is cut from digit 8 on, so both
  // time forms agree; the trimmed 15-digit text is a full stamp, whose time comes from its
  // hundredths and loses the seconds when they are not asked for.
  const Case cases[] = {
      {Value(std::int64_t{20240131131415}), "13:14:15", "13:14:15"},
      {Value(std::int64_t{202401311314}), "13:14", "13:14"},
      {Value(" 202401314765516 "), "13:14:15", "13:14"},
  };
  for (const auto& c : cases) {
    const Value s = stamp(c.given);
    EXPECT_EQ(s.send("time", true), Value(c.timeWithSeconds));
    EXPECT_EQ(s.send("time", false), Value(c.timeWithout));
    EXPECT_EQ(s.get("date"), Value::date(core::julianDay(2024, 1, 31)));
  }
}

// A stamp of 0 makes the text forms empty, and textOrNumber reads that empty text as 0.
TEST_F(TimeStamp, ZeroGivesEmptyTexts) {
  const Value s = stamp(Value(0));
  EXPECT_EQ(s.get("asString"), Value(""));
  EXPECT_EQ(s.get("asString14"), Value(""));
  EXPECT_EQ(s.get("asDToSTime"), Value(""));
  EXPECT_EQ(s.send("asDToSTime", true), Value(0));
}

TEST_F(TimeStamp, MidnightAndNow) {
  // Zero seconds give hundredths 0, which asDToSSeconds pads to "00000".
  const Value midnight = stamp(Value::date(core::julianDay(2024, 2, 29)), 0);
  EXPECT_EQ(midnight.get("time"), Value("00:00:00"));
  EXPECT_EQ(midnight.get("asDToSSeconds"), Value("2024022900000"));
  // The class's timeStamp is the 8 date digits followed by 7 digits of hundredths.
  const std::string now = jsonkit::_ZVTIMESTAMP().send("timeStamp").string();
  EXPECT_EQ(now.size(), 15u);
  EXPECT_EQ(now.find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(TimeStamp, SecondsOutsideTheDayAreClampedToIt) {
  const Value day = Value::date(core::julianDay(2024, 1, 31));
  // 86400 seconds is 8640000 hundredths, one past the day's last; since NaN > 0 is false, NaN
  // falls to midnight like the negative counts.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double seconds;
    std::int64_t hundredths;
  } cases[] = {{86400, 8639999},
               {1e300, 8639999},
               {kInf, 8639999},
               {-1, 0},
               {-1e300, 0},
               {-kInf, 0},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(stamp(day, c.seconds).get("stamp"), Value(202401310000000 + c.hundredths))
        << c.seconds;
  }
}

TEST_F(TimeStamp, AStampTextBeyondTheNumbersFails) {
  try {
    // VAL gives a floating number here, and turning it into the 64-bit stamp raises Overflow.
    stamp(Value("99999999999999999999999"));
    ADD_FAILURE() << "nothing was raised";
  } catch (const core::ErrorException& e) {
    EXPECT_EQ(e.error().get("genCode"), Value(static_cast<int>(core::GenCode::Overflow)));
  }
}

TEST_F(TimeStamp, AValueOfAnotherKindFails) {
  // An array goes to stampOf, where DTOS raises because it is no date.
  EXPECT_THROW(stamp(Value(core::Array{})), core::ErrorException);
}

TEST(CallStack, NamesEachActivationWithTheLineItIsExecuting) {
  std::string text;
  int gLine = 0;
  int fLine = 0;
  {
    core::Activation g("G");
    // clang-format off
    core::here(); gLine = __LINE__;
    core::Activation f("F");
    text = jsonkit::_ZVDEBUGCOMMONS().send("getCallStack").string(); fLine = __LINE__;
    // clang-format on
  }
  const std::string expectedStart =
      "\r\nF(" + std::to_string(fLine) + ")\r\nG(" + std::to_string(gLine) + ")";
  // The stack text lists the innermost activation first, each line preceded by CR LF.
  EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(text.substr(text.size() - 2), "\r\n");
}

}  // namespace
