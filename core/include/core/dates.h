// Dates and times. A date is a Julian day number; 0 is the empty date.
#pragma once

#include "core/value.h"

namespace core {

CORE_API Value DATE();
CORE_API Value SECONDS();             // since midnight, with fractions
CORE_API Value TIME();                // "hh:mm:ss"
CORE_API Value DTOS(const Value& d);  // "YYYYMMDD", 8 blanks for the empty date
CORE_API Value STOD(const Value& c);  // empty date for text that is not a valid day
CORE_API Value DTOC(const Value& d);  // by the date format setting (SET 4)
CORE_API Value CTOD(const Value& c);  // reads the date format setting
CORE_API Value YEAR(const Value& d);
CORE_API Value MONTH(const Value& d);
CORE_API Value DAY(const Value& d);
CORE_API Value DOW(const Value& d);

// Calendar helpers.
CORE_API std::int32_t julianDay(int year, int month, int day) noexcept;  // 0 when invalid
CORE_API void civilDate(std::int32_t julian, int& year, int& month, int& day) noexcept;

}  // namespace core
