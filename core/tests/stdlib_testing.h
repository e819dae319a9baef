// Assertions shared by the tests of the standard functions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <rigprobe/core/core.h>

namespace stdlib_testing {

inline std::string show(const core::Value& v) {
  return std::string(1, v.typeLetter()) + ":" + std::string(core::VAR2CHAR(v).str());
}

// Same kind (integral and floating told apart) and exactly equal.
inline ::testing::AssertionResult same(const core::Value& actual, const core::Value& expected) {
  if (actual.kind() == expected.kind() && core::exactEquals(actual, expected))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << show(actual) << ", expected " << show(expected);
}

// f raises an ErrorObject of the given generic code whose operation is `operation`.
template <class F>
::testing::AssertionResult raises(F&& f, core::GenCode code, std::string_view operation) {
  try {
    f();
  } catch (const core::ErrorException& e) {
    const core::Value err = e.error();
    const core::Value gotCode = err.get("genCode");
    const core::Value gotOperation = err.get("operation");
    if (core::exactEquals(gotCode, core::Value(static_cast<int>(code))) &&
        gotOperation.isString() && gotOperation.str() == operation)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "raised genCode " << show(gotCode) << " in " << show(gotOperation);
  }
  return ::testing::AssertionFailure() << "nothing was raised";
}

template <class F>
::testing::AssertionResult raisesArgumentError(F&& f, std::string_view operation) {
  return raises(std::forward<F>(f), core::GenCode::Argument, operation);
}

// Sets a process setting for the life of a scope.
class ScopedSetting {
 public:
  ScopedSetting(int id, const core::Value& v) : id_(id), saved_(core::SET(id, v)) {}
  ~ScopedSetting() { core::SET(id_, saved_); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  int id_;
  core::Value saved_;
};

inline core::Value day(int y, int m, int d) {
  return core::Value::date(core::julianDay(y, m, d));
}

}  // namespace stdlib_testing
