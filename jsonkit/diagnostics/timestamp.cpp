// _zvTimeStamp: a point in time as one number, YYYYMMDD followed by 7 digits of hundredths of a
// second since midnight, and its text and number forms.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <rigprobe/core/convert.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/core/text.h>
#include <rigprobe/core/tools.h>
#include "core_internal/slot_handle.h"
#include "internal.h"

namespace jsonkit {

namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

constexpr std::int64_t kLastHundredth = 8639999;  // 23:59:59.99

std::int64_t dateDigits(const Value& d) {
  const Value text = core::DTOS(d);  // raises for a value that is no date
  return text.str().find_first_not_of("0123456789") == std::string_view::npos
             ? std::stoll(text.string())
             : 0;
}

// YYYYMMDD and the hundredths of nSeconds, rounded and kept within the day: counts beyond it
// (infinity too) give its last hundredth, negative ones and NaN midnight. Bounded before the
// rounding, which has no result for a number outside the 64-bit range.
std::int64_t stampOf(const Value& date, double seconds) {
  const double hundredths =
      seconds > 0 ? std::min(seconds * 100, static_cast<double>(kLastHundredth)) : 0.0;
  return dateDigits(date) * 10000000 + std::llround(hundredths);
}

// nStamp, found once when the class is defined; a subclass may serve it as a property.
core::SlotHandle& nStamp() {
  static core::SlotHandle h;
  return h;
}

Value stampValue(ObjectView self) {
  Value keep;
  return nStamp().read(self, keep);
}

std::int64_t stamp(ObjectView self) {
  return stampValue(self).toInt();
}

// The digits of the stamp number; their count tells the layout.
std::string stampText(ObjectView self) {
  return std::to_string(stamp(self));
}

bool suppliedLayout(const std::string& text) {
  return text.size() == 14 || text.size() == 12;
}

Value dateOf(ObjectView self) {
  return core::STOD(Value(stampText(self).substr(0, 8)));
}

Value secondsOf(ObjectView self) {
  const std::int64_t hundredths = stamp(self) % 10000000;
  return core::ROUND(Value(static_cast<double>(hundredths) / 100.0), Value(2));
}

std::string timeFrom14(const std::string& s) {
  std::string t = s.substr(8, 2) + ":" + s.substr(10, 2);
  if (s.size() == 14) t += ":" + s.substr(12, 2);
  return t;
}

std::string timeOf(ObjectView self, bool withSeconds) {
  const std::string s = stampText(self);
  if (suppliedLayout(s)) return timeFrom14(s);
  const std::string t = core::SECTOTIME(secondsOf(self)).string();
  return withSeconds ? t : t.substr(0, 5);
}

std::string withoutColons(std::string s) {
  return core::STRTRAN(Value(s), Value(":"), Value("")).string();
}

// The text, or its number when lNumeric is true ("" reads as 0).
Value textOrNumber(const std::string& text, const Value& lNumeric) {
  if (!lNumeric.isTrue()) return Value(text);
  return Value(text.empty() ? std::int64_t{0} : std::stoll(text));
}

Value init(ObjectView self, Args& a) {
  const Value& xStamp = a.get(1);
  const double seconds = a.get(2).isNil() ? 0.0 : a.get(2).toDouble();
  Value stamped;
  if (xStamp.isNil()) {
    stamped = Value(stampOf(core::DATE(), core::SECONDS().toDouble()));
  } else if (xStamp.isNumeric()) {
    stamped = xStamp;
  } else if (xStamp.isString()) {
    const Value n = core::VAL(core::ALLTRIM(xStamp));
    // The whole stamp number; one beyond 64 bits raises Overflow.
    stamped = n.isFloat() ? Value(n.toInt()) : n;
  } else {
    stamped = Value(stampOf(xStamp, seconds));
  }
  nStamp().assign(self, std::move(stamped));
  return Value(self);
}

Value asString(ObjectView self, Args& a) {
  if (stamp(self) <= 0) return Value("");
  return Value(core::DTOC(dateOf(self)).string() + ", " + timeOf(self, a.get(1).isTrue()));
}

Value asString14(ObjectView self, Args&) {
  if (stamp(self) <= 0) return Value("");
  return Value(core::DTOS(dateOf(self)).string() + withoutColons(timeOf(self, true)));
}

Value asDToSTime(ObjectView self, Args& a) {
  std::string c;
  if (stamp(self) != 0)
    c = core::DTOS(dateOf(self)).string() + withoutColons(timeOf(self, true).substr(0, 5));
  return textOrNumber(c, a.get(1));
}

Value asDToSTimeSec(ObjectView self, Args& a) {
  std::string c;
  if (stamp(self) != 0) c = core::DTOS(dateOf(self)).string() + withoutColons(timeOf(self, true));
  return textOrNumber(c, a.get(1));
}

Value asDToSSeconds(ObjectView self, Args& a) {
  std::string c;
  if (stamp(self) != 0) {
    c = core::DTOS(dateOf(self)).string() +
        core::STRZERO(core::INT(secondsOf(self)), Value(5)).string();
  }
  return textOrNumber(c, a.get(1));
}

Value timeStamp(ObjectView self, Args&) {
  const Value now = self.send("new");
  return Value(std::to_string(now.send("stamp").toInt()));
}

}  // namespace

Value _ZVTIMESTAMP() {
  static const Value cls = core::defineClass("_zvTimeStamp", [](core::ClassBuilder& c) {
    nStamp() = core::SlotHandle::declare(c, "nStamp", core::Vis::Protected);
    c.classMethod("timeStamp", timeStamp);
    c.method("init", init);
    c.method(
        "date", [](ObjectView self, Args&) { return dateOf(self); }, core::Access);
    c.method(
        "seconds", [](ObjectView self, Args&) { return secondsOf(self); }, core::Access);
    c.method(
        "time",
        [](ObjectView self, Args& a) {
          return Value(timeOf(self, a.get(1).isNil() || a.get(1).isTrue()));
        },
        core::Access);
    c.method(
        "stamp", [](ObjectView self, Args&) { return stampValue(self); }, core::Access);
    c.method("asString", asString, core::Access);
    c.method("asString14", asString14, core::Access);
    c.method("asDToSTime", asDToSTime, core::Access);
    c.method("asDToSTimeSec", asDToSTimeSec, core::Access);
    c.method("asDToSSeconds", asDToSSeconds, core::Access);
    c.method(
        "getTimeFrom14", [](ObjectView self, Args&) { return Value(timeFrom14(stampText(self))); },
        core::Plain, core::Vis::Protected);
    c.classMethod("INITCLASS", [](ObjectView self, Args&) { return Value(self); });
  });
  return cls;
}

}  // namespace jsonkit
