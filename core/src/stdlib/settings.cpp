// The process-wide settings table behind SET. One mutex guards it: settings are read by every
// DTOC and written rarely, so contention does not matter, and a copy of the value leaves the
// lock before anyone uses it.
//
// Settings with a known meaning accept only values of their kind (a wrong one raises an
// argument error); any other number holds whatever is stored. SET with NIL as the new value
// changes nothing and answers the current value, as a caller that passes an empty optional
// argument through expects.
#include <map>
#include <mutex>

#include <rigprobe/core/settings.h>
#include "stdlib/argument_checks.h"

namespace core {

namespace {

class SettingsTable {
 public:
  SettingsTable()
      : values_{{SET_EXACT, Value(false)},
                {SET_DECIMALS, Value(2)},
                {SET_DATEFORMAT, Value("dd.mm.yyyy")},
                {SET_EPOCH, Value(1950)},
                {SET_CENTURY, Value(false)},
                {SET_41, Value(0)},
                {SET_43, Value(0)}} {}

  Value get(int id) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(id);
    return it == values_.end() ? Value() : it->second;
  }

  Value exchange(int id, Value v) {
    std::lock_guard lock(mutex_);
    std::swap(values_[id], v);
    return v;
  }

 private:
  std::mutex mutex_;
  std::map<int, Value> values_;
};

// Never destroyed: values may be read while the process shuts down.
SettingsTable& table() {
  static SettingsTable* const instance = new SettingsTable;
  return *instance;
}

bool numberWithin(const Value& v, std::int64_t low, std::int64_t high) {
  if (!v.isNumeric()) return false;
  const std::int64_t n = detail::wholeNumber(v);
  return n >= low && n <= high;
}

bool accepts(int id, const Value& v) {
  switch (id) {
    case SET_EXACT:
    case SET_CENTURY:
      return v.isLogical();
    case SET_DATEFORMAT:
      return v.isString();
    case SET_DECIMALS:
      return numberWithin(v, 0, 99);
    case SET_EPOCH:
      return numberWithin(v, 1, 9900);  // a two-digit year must still land within 1..9999
    default:
      return true;
  }
}

}  // namespace

Value SET(int id) {
  return table().get(id);
}

Value SET(int id, const Value& newValue) {
  if (newValue.isNil()) return SET(id);
  if (!accepts(id, newValue)) detail::argumentError("SET", {Value(id), newValue});
  return table().exchange(id, newValue);
}

}  // namespace core
