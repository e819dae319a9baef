/*
 * Tests the date layer. julianDay and civilDate convert between year, month, day and a day number
 * for years 1 to 9999, giving 0 for any invalid or out-of-range day. DTOS and STOD use a fixed
 * eight-digit form. DTOC and CTOD follow SET_DATEFORMAT, and SET_EPOCH places two-digit years.
 * YEAR, MONTH, DAY and DOW take dates apart, and DATE, SECONDS and TIME read the clock. Settings
 * change only through ScopedSetting, so each case gets back the format, century or epoch it
 * touched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include <rigprobe/core/core.h>
#include "stdlib_testing.h"

using namespace core;
using stdlib_testing::day;
using stdlib_testing::raisesArgumentError;
using stdlib_testing::same;
using stdlib_testing::ScopedSetting;

TEST(DatesCalendar, JulianDayNumbers) {
  struct Case {
    int y, m, d;
    std::int32_t julian;  // 0: not a valid day
  } cases[] = {
      {2000, 1, 1, 2451545},  {1970, 1, 1, 2440588},   {2024, 12, 31, 2460676},
      {1, 1, 1, 1721426},     {9999, 12, 31, 5373484}, {1582, 10, 15, 2299161},
      {2024, 2, 29, 2460370}, {2000, 2, 29, 2451604},  {2023, 2, 29, 0},
      {1900, 2, 29, 0},       {2024, 4, 31, 0},        {2024, 13, 1, 0},
      {2024, 0, 1, 0},        {2024, 1, 0, 0},         {0, 1, 1, 0},
      {10000, 1, 1, 0},       {-5, 3, 1, 0},
  };
  // Covers the Gregorian leap rule (2000-02-29 valid, 1900-02-29 and 2023-02-29 not), month
  // lengths, month and day 0, and the range edges: year 0, 10000 and -5 give 0 like any invalid
  // day.
  for (const Case& c : cases)
    EXPECT_EQ(julianDay(c.y, c.m, c.d), c.julian) << c.y << "-" << c.m << "-" << c.d;
}

TEST(DatesCalendar, CivilDateInvertsJulianDayOnEveryDay) {
  // Walks all 3652059 day numbers from 0001-01-01 (1721426) to 9999-12-31 (5373484), so a gap or a
  // repeated date anywhere in the range fails.
  const std::int32_t first = julianDay(1, 1, 1);
  const std::int32_t last = julianDay(9999, 12, 31);
  int y = 0, m = 0, d = 0;
  // Seeded as the day before 0001-01-01, written 0-12-31, so the first day passes the nextMonth
  // rule through y == prevY + 1 and m == 1.
  int prevY = 0, prevM = 12, prevD = 31;
  for (std::int32_t j = first; j <= last; ++j) {
    civilDate(j, y, m, d);
    // ASSERT rather than EXPECT stops at the first bad day instead of reporting a flood of
    // failures.
    ASSERT_EQ(julianDay(y, m, d), j) << y << "-" << m << "-" << d;
    // Each day follows the previous one: next day of the month, or the 1st of the next month.
    const bool nextDay = y == prevY && m == prevM && d == prevD + 1;
    // A 1st of the month must fall exactly one month later in the same year, or in January of the
    // next year.
    const bool nextMonth = d == 1 && ((y == prevY && m == prevM + 1) || (y == prevY + 1 && m == 1));
    ASSERT_TRUE(nextDay || nextMonth) << y << "-" << m << "-" << d;
    prevY = y, prevM = m, prevD = d;
  }
}

TEST(DatesCalendar, OutsideTheCalendarReadsAsEmpty) {
  // 1721425 is one day before 0001-01-01 and 5373485 one day after 9999-12-31; these and
  // non-positive numbers give 0 for all three parts, and DTOS writes eight blanks.
  for (std::int32_t j : {0, -1, 1721425, 5373485}) {
    int y = 1, m = 1, d = 1;
    civilDate(j, y, m, d);
    EXPECT_EQ(y + m + d, 0) << j;
    EXPECT_TRUE(same(DTOS(Value::date(j)), Value("        "))) << j;
  }
}

TEST(DatesText, DtosAndStod) {
  struct Case {
    Value date;
    const char* text;
  } cases[] = {
      {day(2024, 1, 31), "20240131"},
      {day(1, 1, 1), "00010101"},
      {day(9999, 12, 31), "99991231"},
      {Value::emptyDate(), "        "},
  };
  // Each pair is checked both ways; the empty date maps to eight blanks and back.
  for (const Case& c : cases) {
    EXPECT_TRUE(same(DTOS(c.date), Value(c.text))) << c.text;
    EXPECT_TRUE(same(STOD(c.text), c.date)) << c.text;
  }
  struct Read {
    Value text;
    Value date;
  } reads[] = {
      {"20240230", Value::emptyDate()},
      {"2024013", Value::emptyDate()},
      {"2024-1-31", Value::emptyDate()},
      {"abcdefgh", Value::emptyDate()},
      {"", Value::emptyDate()},
      {Value(), Value::emptyDate()},
      {"00000000", Value::emptyDate()},
      {" 2024013", Value::emptyDate()},
      {"20240131 13:14", day(2024, 1, 31)},
  };
  // STOD wants eight leading digits that form a real day, else it gives the empty date, NIL and
  // "00000000" included; the last case shows text after the eighth character is ignored.
  for (const Read& r : reads)
    EXPECT_TRUE(same(STOD(r.text), r.date)) << stdlib_testing::show(r.text);
}

TEST(DatesText, DtocFollowsTheDateFormat) {
  struct Case {
    const char* format;
    Value date;
    const char* text;
  } cases[] = {
      {"dd.mm.yyyy", day(2024, 12, 31), "31.12.2024"},
      {"dd.mm.yy", day(2024, 12, 31), "31.12.24"},
      {"dd.mm.yyyy", day(2024, 1, 5), "05.01.2024"},
      {"mm/dd/yyyy", day(2024, 12, 31), "12/31/2024"},
      {"yyyy-mm-dd", day(2024, 2, 9), "2024-02-09"},
      {"yyyymmdd", day(2024, 2, 9), "20240209"},
      {"DD.MM.YYYY", day(2024, 12, 31), "31.12.2024"},
      {"dd.mm.yy", day(2005, 3, 4), "04.03.05"},
      {"d.m.yyyy", day(2024, 3, 4), "4.3.2024"},
      {"dd.mm.yyyy", day(812, 6, 1), "01.06.0812"},
      {"dd.mm.yyyy", Value::emptyDate(), "  .  .    "},
      {"mm/dd/yy", Value::emptyDate(), "  /  /  "},
  };
  // "d.m.yyyy" writes no leading zeros, upper-case letters act as lower case, year 812 pads to
  // four digits, and the empty date keeps the separators with blanks in place of digits.
  for (const Case& c : cases) {
    ScopedSetting format(SET_DATEFORMAT, c.format);
    EXPECT_TRUE(same(DTOC(c.date), Value(c.text))) << c.format;
  }
}

TEST(DatesText, CenturyChoosesTheFormatAsTheLauncherDoes) {
  for (bool century : {true, false}) {
    ScopedSetting centurySetting(SET_CENTURY, century);
    // The format is chosen by reading SET(SET_CENTURY) right after setting it, so the setting must
    // read back and drive a four- or two-digit year.
    ScopedSetting format(SET_DATEFORMAT, SET(SET_CENTURY).isTrue() ? "dd.mm.yyyy" : "dd.mm.yy");
    EXPECT_TRUE(same(DTOC(day(2024, 12, 31)), Value(century ? "31.12.2024" : "31.12.24")));
  }
}

TEST(DatesText, CtodReadsByTheDateFormat) {
  struct Case {
    const char* format;
    const char* text;
    Value date;
  } cases[] = {
      {"dd.mm.yyyy", "31.12.2024", day(2024, 12, 31)},
      {"dd.mm.yyyy", "1.2.2024", day(2024, 2, 1)},
      {"dd.mm.yyyy", " 01.02.2024 ", day(2024, 2, 1)},
      {"dd.mm.yyyy", "31.12.24", day(2024, 12, 31)},
      {"dd.mm.yy", "31.12.24", day(2024, 12, 31)},
      {"dd.mm.yy", "31.12.2024", day(2024, 12, 31)},
      {"dd.mm.yy", "01.01.49", day(2049, 1, 1)},
      {"dd.mm.yy", "01.01.50", day(1950, 1, 1)},
      {"dd.mm.yyyy", "01.01.0024", day(24, 1, 1)},
      {"mm/dd/yyyy", "12/31/2024", day(2024, 12, 31)},
      {"yyyy-mm-dd", "2024-02-09", day(2024, 2, 9)},
      {"yyyymmdd", "20240209", day(2024, 2, 9)},
      {"dd.mm.yyyy", "31.02.2024", Value::emptyDate()},
      {"dd.mm.yyyy", "31.12", Value::emptyDate()},
      {"dd.mm.yyyy", "", Value::emptyDate()},
      {"dd.mm.yyyy", "  .  .    ", Value::emptyDate()},
      {"dd.mm.yyyy", "heute", Value::emptyDate()},
      {"dd.mm.yyyy", "99999999999.1.2024", Value::emptyDate()},
  };
  // CTOD allows surrounding blanks and one-digit parts, reads a two-digit year under a four-digit
  // format and the reverse, and gives the empty date for impossible days, missing parts, letters
  // and an oversized number; 49 reads as 2049 but 50 as 1950.
  for (const Case& c : cases) {
    ScopedSetting format(SET_DATEFORMAT, c.format);
    EXPECT_TRUE(same(CTOD(c.text), c.date)) << c.format << " " << c.text;
  }
}

TEST(DatesText, EpochPlacesTwoDigitYears) {
  ScopedSetting format(SET_DATEFORMAT, "dd.mm.yy");
  struct Case {
    int epoch;
    const char* text;
    int year;
  } cases[] = {{1900, "31.12.24", 1924},
               {1950, "31.12.24", 2024},
               {1980, "01.01.79", 2079},
               {1980, "01.01.80", 1980},
               {2000, "01.01.99", 2099}};
  // A two-digit year lands in the hundred years that start at the epoch: with 1980, 79 becomes
  // 2079 and 80 stays 1980; with 1900, 24 becomes 1924.
  for (const Case& c : cases) {
    ScopedSetting epoch(SET_EPOCH, c.epoch);
    EXPECT_TRUE(same(YEAR(CTOD(c.text)), Value(c.year))) << c.epoch << " " << c.text;
  }
}

TEST(DatesText, DtocAndCtodRoundTrip) {
  const Value dates[] = {day(2024, 12, 31), day(1999, 1, 1), day(2049, 6, 15), day(2000, 2, 29)};
  // The two-digit formats round-trip only because every date here lies between 1950 and 2049, the
  // window in which 49 reads as 2049 and 50 as 1950.
  for (const char* format : {"dd.mm.yyyy", "dd.mm.yy", "mm/dd/yyyy", "yyyy.mm.dd", "yymmdd"}) {
    ScopedSetting setting(SET_DATEFORMAT, format);
    for (const Value& d : dates)
      EXPECT_TRUE(same(CTOD(DTOC(d)), d)) << format << " " << DTOS(d).str();
  }
}

TEST(DatesParts, YearMonthDayDow) {
  struct Case {
    Value date;
    int year, month, day, dow;
  } cases[] = {
      {day(2024, 12, 31), 2024, 12, 31, 3},  // a Tuesday
      {day(2024, 12, 29), 2024, 12, 29, 1},  // a Sunday
      {day(2000, 1, 1), 2000, 1, 1, 7},      // a Saturday
      {day(1970, 1, 1), 1970, 1, 1, 5},      // a Thursday
      {Value::emptyDate(), 0, 0, 0, 0},
  };
  // DOW counts Sunday as 1 and Saturday as 7; the empty date gives 0 for every part.
  for (const Case& c : cases) {
    EXPECT_TRUE(same(YEAR(c.date), Value(c.year))) << DTOS(c.date).str();
    EXPECT_TRUE(same(MONTH(c.date), Value(c.month))) << DTOS(c.date).str();
    EXPECT_TRUE(same(DAY(c.date), Value(c.day))) << DTOS(c.date).str();
    EXPECT_TRUE(same(DOW(c.date), Value(c.dow))) << DTOS(c.date).str();
  }
}

TEST(DatesClock, TodayAndTimeOfDay) {
  // The clock is read before the functions, so each comparison below allows for time passing
  // between the reads.
  const std::time_t before = std::time(nullptr);
  const Value today = DATE();
  const Value seconds = SECONDS();
  const Value time = TIME();
  std::tm local{};
  localtime_r(&before, &local);

  ASSERT_TRUE(today.isDate());
  // One day of slack for a test that runs across midnight.
  EXPECT_LE(std::abs(today.dateValue() -
                     julianDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)),
            1);

  ASSERT_TRUE(seconds.isFloat());
  const double s = seconds.floatUnchecked();
  EXPECT_GE(s, 0.0);
  EXPECT_LT(s, 86400.0);
  // SECONDS must land on whole hundredths within one day; the STRZERO check shows that s * 100
  // written with no decimals equals the rounded integer, so no float residue shows.
  EXPECT_NEAR(s * 100, std::round(s * 100), 1e-6) << "whole hundredths";
  EXPECT_TRUE(same(STRZERO(Value(s * 100), 7, 0),
                   STRZERO(Value(static_cast<std::int64_t>(std::llround(s * 100))), 7)));

  const std::string t(time.str());
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(t[5], ':');
  const int fromText =
      std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 + std::stoi(t.substr(6, 2));
  // A gap of 1 covers truncation and a tick between reads; 86399 or more means midnight passed and
  // the seconds wrapped to 0.
  const int gap = std::abs(fromText - static_cast<int>(s));
  EXPECT_TRUE(gap <= 1 || gap >= 86399) << t << " against " << s;
}

TEST(DatesErrors, WrongKindsRaise) {
  struct Case {
    const char* operation;
    std::function<void()> call;
  } cases[] = {
      {"DTOS", [] { DTOS("20240101"); }}, {"DTOS", [] { DTOS(Value()); }},
      {"STOD", [] { STOD(20240101); }},   {"DTOC", [] { DTOC(1); }},
      {"CTOD", [] { CTOD(Value()); }},    {"YEAR", [] { YEAR("2024"); }},
      {"MONTH", [] { MONTH(1); }},        {"DAY", [] { DAY(true); }},
      {"DOW", [] { DOW(Value()); }},
  };
  // Each case hands a wrong kind (text, number, logical or NIL) to a date function and must fail
  // naming that function.
  for (const Case& c : cases) EXPECT_TRUE(raisesArgumentError(c.call, c.operation)) << c.operation;
}
