// Calendar days as Julian day numbers (proleptic Gregorian calendar, years 1 to 9999), the
// clock of the local time zone, and dates as text. Day numbers outside the years 1 to 9999
// (reachable only by date arithmetic) read as the empty date.
//
// DTOC and CTOD follow the date format setting (SET 4): "dd.mm.yyyy", "dd.mm.yy", "mm/dd/yyyy",
// "yyyy-mm-dd" and the like. A run of the letters d, m or y (either case) is a field as wide as
// the run; every other character stands for itself.
// - DTOC writes a year field shorter than 4 as the year's last digits, and the empty date as the
//   pattern with blanks in place of the fields ("  .  .    ").
// - CTOD reads the fields in the pattern's order as groups of digits and skips whatever else
//   stands between them, so "1.2.2024" reads with "dd.mm.yyyy". A day or month takes up to 2
//   digits and a year up to 4 (more when its field is wider), except that a field followed
//   directly by another ("yyyymmdd") takes exactly its width. A year written with one or two
//   digits falls in the hundred years starting at SET(SET_EPOCH), 1950 unless changed. Text
//   without a complete, valid date gives the empty date.
#include <algorithm>
#include <ctime>
#include <string>

#include <rigprobe/core/dates.h>
#include <rigprobe/core/settings.h>
#include <rigprobe/core/text.h>
#include "stdlib/argument_checks.h"

namespace core {

using detail::argumentError;

namespace {

constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

bool isLeapYear(int y) noexcept {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) noexcept {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

struct Civil {
  int year = 0, month = 0, day = 0;
};

Civil civilOf(const Value& d, const char* operation) {
  if (!d.isDate()) argumentError(operation, {d});
  Civil c;
  civilDate(d.dateValue(), c.year, c.month, c.day);
  return c;
}

struct LocalNow {
  std::tm fields{};
  long nanoseconds = 0;
};

LocalNow localNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  LocalNow now;
  localtime_r(&ts.tv_sec, &now.fields);
  now.nanoseconds = ts.tv_nsec;
  return now;
}

// Zero-padded decimal text of a non-negative n in `width` digits.
std::string digits(int n, int width) {
  std::string s = std::to_string(n);
  return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, '0') + s;
}

// Calls onField(kind, width, packed) for each field of a date pattern, kind being 'd', 'm' or
// 'y' and packed telling that another field follows without a separator; onLiteral(c) for every
// other character.
template <class OnField, class OnLiteral>
void walkPattern(std::string_view pattern, OnField onField, OnLiteral onLiteral) {
  auto fieldKind = [&](std::size_t i) {
    const char c = i < pattern.size()
                       ? static_cast<char>(lowerByte(static_cast<unsigned char>(pattern[i])))
                       : 0;
    return c == 'd' || c == 'm' || c == 'y' ? c : 0;
  };
  for (std::size_t i = 0; i < pattern.size();) {
    const char kind = fieldKind(i);
    if (kind == 0) {
      onLiteral(pattern[i++]);
      continue;
    }
    std::size_t end = i;
    while (fieldKind(end) == kind) ++end;
    onField(kind, end - i, fieldKind(end) != 0);
    i = end;
  }
}

std::string datePattern() {
  const Value setting = SET(SET_DATEFORMAT);
  return setting.isString() ? setting.string() : std::string("dd.mm.yyyy");
}

std::string yearText(int year, std::size_t width) {
  if (width >= 4) return digits(year, static_cast<int>(width));
  int modulus = 1;
  for (std::size_t i = 0; i < width; ++i) modulus *= 10;
  return digits(year % modulus, static_cast<int>(width));
}

// A year of one or two digits in the hundred years that start at the epoch setting.
int yearFromEpoch(int shortYear) {
  const Value setting = SET(SET_EPOCH);
  const int epoch = setting.isNumeric() ? static_cast<int>(detail::wholeNumber(setting)) : 1950;
  const int year = epoch / 100 * 100 + shortYear;
  return year < epoch ? year + 100 : year;
}

bool isDigit(char c) noexcept {
  return c >= '0' && c <= '9';
}

}  // namespace

std::int32_t julianDay(int year, int month, int day) noexcept {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month))
    return 0;
  const int a = (14 - month) / 12;
  const int y = year + 4800 - a;
  const int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void civilDate(std::int32_t julian, int& year, int& month, int& day) noexcept {
  static const std::int32_t kFirst = julianDay(kFirstYear, 1, 1);
  static const std::int32_t kLast = julianDay(kLastYear, 12, 31);
  if (julian < kFirst || julian > kLast) {
    year = month = day = 0;
    return;
  }
  const int a = julian + 32044;
  const int b = (4 * a + 3) / 146097;
  const int c = a - 146097 * b / 4;
  const int d = (4 * c + 3) / 1461;
  const int e = c - 1461 * d / 4;
  const int m = (5 * e + 2) / 153;
  day = e - (153 * m + 2) / 5 + 1;
  month = m + 3 - 12 * (m / 10);
  year = 100 * b + d - 4800 + m / 10;
}

Value DATE() {
  const std::tm t = localNow().fields;
  return Value::date(julianDay(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday));
}

Value SECONDS() {
  const LocalNow now = localNow();
  const long hundredths =
      ((now.fields.tm_hour * 60L + now.fields.tm_min) * 60L + now.fields.tm_sec) * 100L +
      now.nanoseconds / 10'000'000L;
  // Whole hundredths, so that SECONDS() * 100 reads back as a whole number of them.
  return Value(static_cast<double>(hundredths) / 100.0);
}

Value TIME() {
  const std::tm t = localNow().fields;
  return Value(digits(t.tm_hour, 2) + ":" + digits(t.tm_min, 2) + ":" + digits(t.tm_sec, 2));
}

Value DTOS(const Value& d) {
  const Civil c = civilOf(d, "DTOS");
  if (c.year == 0) return Value(std::string(8, ' '));
  return Value(digits(c.year, 4) + digits(c.month, 2) + digits(c.day, 2));
}

Value STOD(const Value& c) {
  if (c.isNil()) return Value::emptyDate();
  if (!c.isString()) argumentError("STOD", {c});
  const std::string_view s = c.str().substr(0, 8);
  if (s.size() < 8 || s.find_first_not_of("0123456789") != std::string_view::npos)
    return Value::emptyDate();
  auto number = [&](std::size_t from, std::size_t count) {
    int n = 0;
    for (char ch : s.substr(from, count)) n = n * 10 + (ch - '0');
    return n;
  };
  return Value::date(julianDay(number(0, 4), number(4, 2), number(6, 2)));
}

Value DTOC(const Value& d) {
  const Civil c = civilOf(d, "DTOC");
  std::string out;
  walkPattern(
      datePattern(),
      [&](char kind, std::size_t width, bool) {
        if (c.year == 0)
          out.append(width, ' ');
        else if (kind == 'y')
          out += yearText(c.year, width);
        else
          out += digits(kind == 'd' ? c.day : c.month, static_cast<int>(width));
      },
      [&](char literal) { out += literal; });
  return Value(std::move(out));
}

Value CTOD(const Value& c) {
  if (!c.isString()) argumentError("CTOD", {c});
  const std::string_view text = c.str();
  std::size_t pos = 0;
  int day = 0, month = 0, year = 0;
  std::size_t yearDigits = 0;
  bool complete = true;
  walkPattern(
      datePattern(),
      [&](char kind, std::size_t width, bool packed) {
        while (pos < text.size() && !isDigit(text[pos])) ++pos;
        // Without a separator after it a field has exactly its width; otherwise a year may
        // carry its century even where the pattern leaves it out.
        const std::size_t wanted =
            packed ? width : std::max<std::size_t>(width, kind == 'y' ? 4 : 2);
        const std::size_t most = std::min<std::size_t>(wanted, 9);
        std::size_t n = 0;
        int value = 0;
        for (; n < most && pos < text.size() && isDigit(text[pos]); ++n, ++pos)
          value = value * 10 + (text[pos] - '0');
        complete = complete && n > 0;
        if (kind == 'd') {
          day = value;
        } else if (kind == 'm') {
          month = value;
        } else {
          year = value;
          yearDigits = n;
        }
      },
      [](char) {});
  if (!complete) return Value::emptyDate();
  if (yearDigits <= 2) year = yearFromEpoch(year);
  return Value::date(julianDay(year, month, day));
}

Value YEAR(const Value& d) {
  return Value(civilOf(d, "YEAR").year);
}
Value MONTH(const Value& d) {
  return Value(civilOf(d, "MONTH").month);
}
Value DAY(const Value& d) {
  return Value(civilOf(d, "DAY").day);
}

Value DOW(const Value& d) {
  if (civilOf(d, "DOW").year == 0) return Value(0);
  return Value((d.dateValue() + 1) % 7 + 1);  // day number 0 was a Monday; 1 is Sunday
}

}  // namespace core
