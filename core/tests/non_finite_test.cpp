// Infinite, NaN and huge numbers given to the standard functions: each gives a result or raises
// an ErrorObject; none converts such a number to an integer unchecked, which the sanitizer
// build (float-cast-overflow) would stop at.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/core.h>
#include <rigprobe/core/settings.h>

using namespace core;

namespace {

// The standard functions callable by name that take arguments and touch no process state
// (handlers, settings, events).
const char* const kFunctions[] = {
    "VALTYPE", "EMPTY",    "LEN",      "ARRAY",    "AADD",  "ADEL",      "AINS",       "AREMOVE",
    "ASIZE",   "ATAIL",    "AFILL",    "ACLONE",   "ASCAN", "VAR2CHAR",  "CHAR2VAR",   "STR",
    "STRZERO", "VAL",      "INT",      "ROUND",    "ABS",   "MAX",       "MIN",        "TRANSFORM",
    "SUBSTR",  "LEFT",     "RIGHT",    "AT",       "RAT",   "STRTRAN",   "ALLTRIM",    "LTRIM",
    "TRIM",    "RTRIM",    "UPPER",    "LOWER",    "SPACE", "REPLICATE", "CHR",        "ASC",
    "PADR",    "PADL",     "PADC",     "DTOS",     "STOD",  "DTOC",      "CTOD",       "YEAR",
    "MONTH",   "DAY",      "DOW",      "NUMTOKEN", "TOKEN", "SECTOTIME", "UUIDTOCHAR", "GETENV",
    "FEXISTS", "PROCNAME", "PROCLINE",
};

std::vector<Value> oddNumbers() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  return {Value(kInf),    Value(-kInf),  Value(std::numeric_limits<double>::quiet_NaN()),
          Value(1e300),   Value(-1e300), Value(9.3e18),
          Value(-9.3e18), Value(4.3e9)};
}

// An ordinary value of each kind, made anew for each call (some functions change arrays).
Value plain(int kind) {
  switch (kind) {
    case 0:
      return Value("a;b c");
    case 1:
      return Value(3);
    case 2:
      return Value(Array{1, "x", 2.5});
    case 3:
      return Value::date(julianDay(2024, 2, 29));
    default:
      return Value();
  }
}

TEST(NonFiniteNumbers, EveryStandardFunctionGivesAResultOrRaises) {
  for (const char* name : kFunctions) {
    const NativeFn* fn = findFunction(name);
    ASSERT_NE(fn, nullptr) << name;
    for (int position = 0; position < 4; ++position) {
      for (const Value& odd : oddNumbers()) {
        for (int kind = 0; kind < 5; ++kind) {
          Value args[4] = {plain(kind), plain(kind), plain(kind), plain(kind)};
          args[position] = odd;
          try {
            callWithArgs(*fn, args[0], args[1], args[2], args[3]);
          } catch (const ErrorException&) {
          }
        }
      }
    }
  }
}

}  // namespace

// A whole number beyond the range of int names no activation and no setting; it does not wrap
// around to a small one.
TEST(NonFiniteNumbers, WholeArgumentsBeyondAnIntDoNotWrapAround) {
  const auto byName = [](const char* name, const Value& n) {
    return callWithArgs(*findFunction(name), n);
  };
  const Value beyond(std::int64_t{1} << 32);  // 0 as a 32-bit int
  const Activation running("RUNNING", nullptr, 7);
  ASSERT_EQ(byName("PROCNAME", Value(0)).str(), "RUNNING");
  EXPECT_EQ(byName("PROCNAME", beyond).str(), "");
  EXPECT_EQ(byName("PROCLINE", beyond).toInt(), 0);
  const Value dateFormatBeyond((std::int64_t{1} << 32) + SET_DATEFORMAT);
  EXPECT_FALSE(byName("SET", dateFormatBeyond).isString());
}
