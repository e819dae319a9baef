// Dates and times. A date is a Julian day number; 0 is the empty date.
#pragma once

#include <rigprobe/core/value.h>

namespace core {

// Today's date, the seconds since midnight (with fractions) and the time "hh:mm:ss"; they raise
// std::bad_alloc only.
CORE_API Value DATE();
CORE_API Value SECONDS();
CORE_API Value TIME();
// DTOS: "YYYYMMDD", 8 blanks for the empty date; STOD: the day of such a text, the empty date
// for NIL or a text that is not a valid day; DTOC and CTOD: by the date format setting (SET 4).
// A d that is no date, or a c that is no string (STOD: nor NIL), raises an ErrorObject
// (GenCode::Argument).
CORE_API Value DTOS(const Value& d);
CORE_API Value STOD(const Value& c);
CORE_API Value DTOC(const Value& d);
CORE_API Value CTOD(const Value& c);
// Year, month, day and weekday (1 Sunday .. 7) of d, 0 for the empty date; a value that is no
// date raises an ErrorObject (GenCode::Argument).
CORE_API Value YEAR(const Value& d);
CORE_API Value MONTH(const Value& d);
CORE_API Value DAY(const Value& d);
CORE_API Value DOW(const Value& d);

// Calendar helpers; they raise nothing.
CORE_API std::int32_t julianDay(int year, int month, int day) noexcept;  // 0 when invalid
// The year, month and day of a Julian day number; raises nothing.
CORE_API void civilDate(std::int32_t julian, int& year, int& month, int& day) noexcept;

}  // namespace core
