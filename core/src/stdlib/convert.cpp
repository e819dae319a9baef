// VAR2CHAR and CHAR2VAR: the text form of every value and its reading back.
#include <charconv>
#include <cmath>
#include <cstdio>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/error.h>
#include "model/representations.h"

namespace core {

namespace {

// Plain positional digits, never an exponent, and always a decimal point so that reading the
// text gives a floating value again ("100000.0", "0.0001"). Of the texts that read back to the
// same double, the shortest, and among those the nearest: the fewest significant digits for a
// fraction, the exact integer for a whole value (2^60 as 1152921504606846976.0, not
// 1152921504606847000.0), so that a whole value read back as an integral one keeps its value.
std::string floatText(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  // The longest such text: a sign and the 309 digits of the largest double, or "0." and the
  // 300-odd zeros and digits of the smallest subnormal ones.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  std::string s(buf, res.ptr);
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

std::string arrayText(const Array& a, int depth);

std::string valueText(const Value& x, int depth) {
  switch (x.kind()) {
    case Kind::Nil:
      return "NIL";
    case Kind::String:
      return std::string(x.str());
    case Kind::Integer:
      return std::to_string(x.intUnchecked());
    case Kind::Float:
      return floatText(x.floatUnchecked());
    case Kind::Date:
      return std::string(DTOS(x).str());
    case Kind::Logical:
      return x.logical() ? ".T." : ".F.";
    case Kind::Array:
      return arrayText(x.array(), depth);
    case Kind::Block: {
      const std::string& src = x.block().source();
      return src.empty() ? "{||...}" : src;
    }
    case Kind::Object: {
      Object o = x.object();
      return std::string(o.className()) + (o.isClassObject() ? " class" : " object");
    }
  }
  return {};
}

// Arrays read as the runtime's array literals; deep or self-containing arrays are cut.
std::string arrayText(const Array& a, int depth) {
  if (depth > 8) return "{...}";
  std::string s = "{";
  bool first = true;
  for (const Value& v : a) {
    if (!first) s += ", ";
    first = false;
    s += v.isString() ? "\"" + std::string(v.str()) + "\"" : valueText(v, depth + 1);
  }
  return s + "}";
}

[[noreturn]] void unreadable(const Value& c, const Value& type) {
  raise(GenCode::Conversion, "Text cannot be converted to the requested type", "CHAR2VAR",
        {c, type});
}

Value readNumber(std::string_view text, const Value& c, const Value& type) {
  std::size_t b = text.find_first_not_of(' ');
  std::size_t e = text.find_last_not_of(' ');
  if (b == std::string_view::npos) return Value(0);
  text = text.substr(b, e - b + 1);
  if (text == "nan") return Value(std::nan(""));
  if (text == "inf" || text == "-inf") return Value(text[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  std::string_view digits = text.front() == '+' ? text.substr(1) : text;
  if (digits.find_first_of(".eE") == std::string_view::npos) {
    std::int64_t n;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) return Value(n);
  }
  double d;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), d);
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) unreadable(c, type);
  return Value(d);
}

}  // namespace

Value VAR2CHAR(const Value& x) {
  return Value(valueText(x, 0));
}

Value CHAR2VAR(const Value& c, const Value& cType) {
  if (!c.isString() || !cType.isString() || cType.str().empty()) unreadable(c, cType);
  std::string_view text = c.str();
  switch (cType.str()[0]) {
    case 'C':
    case 'c':
    case 'M':
    case 'm':
      return c;
    case 'N':
    case 'n':
      return readNumber(text, c, cType);
    case 'D':
    case 'd': {
      if (text.find_first_not_of(' ') == std::string_view::npos) return Value::emptyDate();
      Value d = STOD(c);
      if (d.dateValue() == 0) unreadable(c, cType);
      return d;
    }
    case 'L':
    case 'l': {
      if (text == ".T." || text == ".t." || text == "T" || text == "t") return Value(true);
      if (text == ".F." || text == ".f." || text == "F" || text == "f") return Value(false);
      unreadable(c, cType);
    }
    case 'U':
    case 'u':
      return Value();
    case 'B':
    case 'b':
      return Value(compileBlock(text));
    default:
      unreadable(c, cType);
  }
}

}  // namespace core
