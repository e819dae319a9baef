// SECTOTIME: seconds since midnight as the time of day.
#include <cmath>
#include <cstdio>

#include <rigprobe/core/error.h>
#include <rigprobe/core/tools.h>

namespace core {

Value SECTOTIME(const Value& nSeconds) {
  constexpr std::int64_t kDay = 24 * 60 * 60;
  const double whole = std::floor(nSeconds.toDouble());
  // Infinity and NaN have no remainder by whole days: no time of day to give.
  if (!std::isfinite(whole)) raise(GenCode::Overflow, "Numeric overflow", "SECTOTIME", {nSeconds});
  // fmod is exact for every finite count and keeps it below a day before the integral arithmetic.
  auto s = static_cast<std::int64_t>(std::fmod(whole, static_cast<double>(kDay)));
  if (s < 0) s += kDay;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return Value(text);
}

}  // namespace core
