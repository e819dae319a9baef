// Values: construction, kind tests, checked access, equality, ordering and arithmetic.
#include <cmath>
#include <cstring>
#include <limits>

#include <rigprobe/core/error.h>
#include "model/representations.h"

namespace core {

namespace {

// From this length on, a std::string handed over by move keeps its buffer.
constexpr std::size_t kAdoptFrom = 1024;

// The empty string gets no representation at all: a null pointer, which longStr reads back as an
// empty view.
detail::Counted* newString(std::string_view s) {
  return s.empty() ? nullptr : detail::StringRep::make(s);
}

[[noreturn]] void wrongKind(const char* operation, const Value& v) {
  raise(GenCode::Argument, "Parameter has a wrong data type", operation, {v});
}

}  // namespace

Value::Value(const char* s) : Value(std::string_view(s ? s : "")) {}
Value::Value(std::string_view s) : kind_(Kind::String) {
  // The unsigned subtraction wraps for the empty string (0 - 1 is the largest size_t), so only
  // lengths 1 through kShortText are stored inline, and the empty string goes to newString.
  if (s.size() - 1 < kShortText) {
    const std::size_t n = s.size();
    shortText_ = static_cast<std::uint8_t>(n);
    // Two moves that overlap, instead of a call to memcpy: a reader makes a value of every short
    // string and key.
    char* to = shortBytes();
    const char* from = s.data();
    // For n = 11 the two eight-byte moves copy bytes 0 to 7 and 3 to 10; the overlap is written
    // twice with the same bytes.
    if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
      // Three single-byte stores cover every length from 1 to 3: for n = 1 all three hit byte 0,
      // for n = 2 they hit 0, 1, 1, and for n = 3 they hit 0, 1, 2.
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
    return;
  }
  // Reached for the empty string and for texts longer than kShortText.
  u_.rep = newString(s);
}
// Long texts keep their buffer; others are copied into the value or into one allocation with
// the value's representation, which is smaller than a std::string's.
Value::Value(std::string&& s)
    : Value(s.size() >= kAdoptFrom ? std::string_view() : std::string_view(s)) {
  // For a long text the delegating constructor received an empty view and left a null rep, so the
  // adopted buffer takes that place and nothing is allocated twice.
  if (s.size() >= kAdoptFrom) u_.rep = detail::StringRep::adopt(std::move(s));
}

// The representations' types are complete here: no call to reach their counted headers.
Value::Value(const Array& a) noexcept : kind_(Kind::Array) {
  // A copy shares the representation and adds one reference to it.
  u_.rep = detail::Access::rep(a);
  detail::retain(u_.rep);
}
// A move takes over the source's reference and nulls the source, so its destructor releases
// nothing.
Value::Value(Array&& a) noexcept : kind_(Kind::Array) {
  u_.rep = detail::Access::rep(a);
  a.rep_ = nullptr;
}
Value::Value(const Block& b) noexcept : kind_(Kind::Block) {
  u_.rep = detail::Access::rep(b);
  detail::retain(u_.rep);
}
Value::Value(Object&& o) noexcept : kind_(Kind::Object) {
  u_.rep = detail::Access::rep(o);
  o.rep_ = nullptr;
}

// Integers and floats share the letter N; the final return covers a kind value outside the
// enumeration.
char Value::typeLetter() const noexcept {
  switch (kind_) {
    case Kind::Nil:
      return 'U';
    case Kind::String:
      return 'C';
    case Kind::Integer:
    case Kind::Float:
      return 'N';
    case Kind::Date:
      return 'D';
    case Kind::Logical:
      return 'L';
    case Kind::Array:
      return 'A';
    case Kind::Block:
      return 'B';
    case Kind::Object:
      return 'O';
  }
  return 'U';
}

std::string_view Value::longStr() const {
  if (kind_ != Kind::String) wrongKind("str", *this);
  if (!u_.rep) return {};
  return static_cast<detail::StringRep*>(u_.rep)->view();
}

// Floats are truncated toward zero, so 3.9 gives 3 and -3.9 gives -3. The range test is written
// negated so that NaN fails it too; -2^63 fits, while 2^63 and above raise Overflow.
std::int64_t Value::toInt() const {
  if (kind_ == Kind::Integer) return u_.i;
  if (kind_ != Kind::Float) wrongKind("toInt", *this);
  double d = std::trunc(u_.d);
  if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) {
    raise(GenCode::Overflow, "Numeric overflow", "toInt", {*this});
  }
  return static_cast<std::int64_t>(d);
}

double Value::toDouble() const {
  if (kind_ == Kind::Float) return u_.d;
  // Integers above 2^53 in magnitude may round to the nearest representable double.
  if (kind_ == Kind::Integer) return static_cast<double>(u_.i);
  wrongKind("toDouble", *this);
}

bool Value::logical() const {
  if (kind_ != Kind::Logical) wrongKind("logical", *this);
  return u_.l;
}

std::int32_t Value::dateValue() const {
  if (kind_ != Kind::Date) wrongKind("dateValue", *this);
  return u_.date;
}

Array Value::array() const {
  if (kind_ != Kind::Array) wrongKind("array", *this);
  // Adds a reference for the returned handle to own, so the value keeps its own reference.
  detail::retain(u_.rep);
  return Array(static_cast<detail::ArrayRep*>(u_.rep));
}

Block Value::block() const {
  if (kind_ != Kind::Block) wrongKind("block", *this);
  detail::retain(u_.rep);
  return Block(static_cast<detail::BlockRep*>(u_.rep));
}

Object Value::object() const {
  if (kind_ != Kind::Object) wrongKind("object", *this);
  detail::retain(u_.rep);
  return Object(static_cast<detail::ObjectRep*>(u_.rep));
}

Value Value::get(Msg member) const {
  // Any non-object, nil included, raises NoVar naming the member that was asked for.
  if (kind_ != Kind::Object)
    raise(GenCode::NoVar, "Object required", std::string(member.sym.name()), {*this});
  // The read holds the object while a method it runs is running.
  return detail::Access::view(detail::objectRep(*this)).get(member);
}

Value Value::set(Msg member, Value v) const {
  // The new value is carried in the error's arguments as well, before it is moved into the
  // object's set.
  if (kind_ != Kind::Object)
    raise(GenCode::NoVar, "Object required", std::string(member.sym.name()), {*this, v});
  return detail::Access::view(detail::objectRep(*this)).set(member, std::move(v));
}

// ---------------------------------------------------------------------------------------------

namespace {

// Sign of i compared with d (not NaN) by their exact values: a double cannot hold every 64-bit
// integer, so converting i would make 2^53 + 1 equal to 2^53.
int compareExactly(std::int64_t i, double d) noexcept {
  // A double at or above 2^63 exceeds every int64, and one below -2^63 is under every int64;
  // infinities are settled here too.
  constexpr double kTwo63 = 9223372036854775808.0;
  if (d >= kTwo63) return -1;
  if (d < -kTwo63) return 1;
  const double whole = std::trunc(d);  // within the integral range now, and exact
  const auto w = static_cast<std::int64_t>(whole);
  // The whole parts differ, so they decide. For i = 2^53 + 1 and d = 2^53, w = 2^53 and the result
  // is 1.
  if (i != w) return i < w ? -1 : 1;
  // With equal whole parts, the fraction decides: for i = -3 and d = -3.5, d is below whole, so i
  // is greater and the result is 1.
  return d > whole ? -1 : (d < whole ? 1 : 0);
}

bool isNaN(const Value& v) noexcept {
  return v.isFloat() && std::isnan(v.floatUnchecked());
}

// Sign of a compared with b for two numerics. NaN has one place in the order, after every
// number (infinity too), and equals itself: sorts and scans then see a strict weak order, where
// a NaN unordered against everything would leave a sort's result to chance.
int compareNumerics(const Value& a, const Value& b) noexcept {
  if (a.isInteger() && b.isInteger()) {
    // This is a branch-free sign, giving -1, 0 or 1.
    return (a.intUnchecked() > b.intUnchecked()) - (a.intUnchecked() < b.intUnchecked());
  }
  const bool nanA = isNaN(a), nanB = isNaN(b);
  // NaN against a number gives 1, a number against NaN gives -1, and two NaNs give 0.
  if (nanA || nanB) return static_cast<int>(nanA) - static_cast<int>(nanB);
  if (a.isInteger()) return compareExactly(a.intUnchecked(), b.floatUnchecked());
  if (b.isInteger()) return -compareExactly(b.intUnchecked(), a.floatUnchecked());
  const double x = a.floatUnchecked(), y = b.floatUnchecked();
  return (x > y) - (x < y);
}

}  // namespace

bool exactEquals(const Value& a, const Value& b) noexcept {
  // Numbers compare by value across kinds, so 2 equals 2.0, and NaN equals NaN here.
  if (a.isNumeric() && b.isNumeric()) return compareNumerics(a, b) == 0;
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::Nil:
      return true;
    case Kind::String:
      return a.str() == b.str();
    case Kind::Date:
      return a.dateValue() == b.dateValue();
    case Kind::Logical:
      return a.logical() == b.logical();
    default:
      // Arrays, blocks and objects are equal only when they are the same instance.
      return a.identity() == b.identity();
  }
}

// Numbers compare across integer and float. Strings compare byte by byte, with a prefix first.
// Dates compare by day number, and false sorts before true. Any other pair raises, including mixed
// kinds and two arrays.
int compare(const Value& a, const Value& b) {
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (a.isNumeric() && b.isNumeric()) {
    return compareNumerics(a, b);
  }
  if (a.kind() == b.kind()) {
    switch (a.kind()) {
      case Kind::String: {
        int c = a.str().compare(b.str());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      case Kind::Date:
        return sign(a.dateValue(), b.dateValue());
      case Kind::Logical:
        return sign(a.logical(), b.logical());
      default:
        break;
    }
  }
  raise(GenCode::Argument, "Values cannot be ordered", "<", {a, b});
}

// ---------------------------------------------------------------------------------------------

namespace {

using IntOp = bool (*)(std::int64_t, std::int64_t, std::int64_t*);

// Integral operands stay integral unless the result leaves 64 bits.
Value numeric(const Value& a, const Value& b, IntOp intOp, double (*floatOp)(double, double)) {
  // intOp returns true on overflow, and then the result is computed in doubles instead: INT64_MAX
  // + 1 gives the float 9.223372036854775808e18.
  if (a.isInteger() && b.isInteger()) {
    std::int64_t r;
    if (!intOp(a.intUnchecked(), b.intUnchecked(), &r)) return Value(r);
  }
  return Value(floatOp(a.toDouble(), b.toDouble()));
}

bool addInt(std::int64_t x, std::int64_t y, std::int64_t* r) {
  return __builtin_add_overflow(x, y, r);
}
bool subInt(std::int64_t x, std::int64_t y, std::int64_t* r) {
  return __builtin_sub_overflow(x, y, r);
}
bool mulInt(std::int64_t x, std::int64_t y, std::int64_t* r) {
  return __builtin_mul_overflow(x, y, r);
}

// Float shifts are truncated, so 2.7 moves two days. A date value of 0 is refused, and the result
// must lie between 1 and INT32_MAX.
Value shiftDate(const Value& d, const Value& n, int sign, const char* op) {
  // Every valid day lies within ten million days of any other, so larger shifts (and NaN)
  // fail before any arithmetic can overflow.
  double days = n.isInteger() ? static_cast<double>(n.intUnchecked()) : std::trunc(n.toDouble());
  if (d.dateValue() == 0 || !(std::fabs(days) < 1e7)) {
    raise(GenCode::Argument, "Date out of range", op, {d, n});
  }
  // For day 2460000 and n = -5 with sign 1, r is 2459995.
  std::int64_t r = d.dateValue() + sign * static_cast<std::int64_t>(days);
  if (r <= 0 || r > std::numeric_limits<std::int32_t>::max()) {
    raise(GenCode::Argument, "Date out of range", op, {d, n});
  }
  return Value::date(static_cast<std::int32_t>(r));
}

}  // namespace

Value operator+(const Value& a, const Value& b) {
  if (a.isNumeric() && b.isNumeric()) {
    return numeric(a, b, addInt, [](double x, double y) { return x + y; });
  }
  if (a.isString() && b.isString()) {
    std::string s;
    s.reserve(a.str().size() + b.str().size());
    s.append(a.str()).append(b.str());
    // A concatenation of 1024 bytes or more hands its buffer to the value instead of being copied.
    return Value(std::move(s));
  }
  if (a.isDate() && b.isNumeric()) return shiftDate(a, b, 1, "+");
  // A number plus a date shifts the date, but a number minus a date falls through to the error.
  if (a.isNumeric() && b.isDate()) return shiftDate(b, a, 1, "+");
  raise(GenCode::Argument, "Operands cannot be added", "+", {a, b});
}

Value operator-(const Value& a, const Value& b) {
  if (a.isNumeric() && b.isNumeric()) {
    return numeric(a, b, subInt, [](double x, double y) { return x - y; });
  }
  if (a.isDate() && b.isDate()) {
    // Both day numbers are widened to 64 bits before subtracting, so the difference cannot
    // overflow 32 bits.
    return Value(static_cast<std::int64_t>(a.dateValue()) - b.dateValue());
  }
  if (a.isDate() && b.isNumeric()) return shiftDate(a, b, -1, "-");
  if (a.isString() && b.isString()) {
    // The runtime's "-" moves the trailing blanks of the left operand to the end.
    std::string left(a.str());
    // For "ab  " - "cd", two blanks are moved and the result is "abcd  ". An all-blank left
    // operand finds no non-blank, so every byte counts as a blank.
    std::size_t keep = left.find_last_not_of(' ');
    std::size_t blanks = keep == std::string::npos ? left.size() : left.size() - keep - 1;
    left.resize(left.size() - blanks);
    left.append(b.str()).append(blanks, ' ');
    return Value(std::move(left));
  }
  raise(GenCode::Argument, "Operands cannot be subtracted", "-", {a, b});
}

Value operator*(const Value& a, const Value& b) {
  if (a.isNumeric() && b.isNumeric()) {
    return numeric(a, b, mulInt, [](double x, double y) { return x * y; });
  }
  raise(GenCode::Argument, "Operands cannot be multiplied", "*", {a, b});
}

Value operator/(const Value& a, const Value& b) {
  if (!a.isNumeric() || !b.isNumeric()) {
    raise(GenCode::Argument, "Operands cannot be divided", "/", {a, b});
  }
  // A float divisor of -0.0 also compares equal to 0.0 and raises.
  if (b.isInteger() ? b.intUnchecked() == 0 : b.floatUnchecked() == 0.0) {
    raise(GenCode::ZeroDiv, "Division by zero", "/", {a, b});
  }
  if (a.isInteger() && b.isInteger()) {
    std::int64_t x = a.intUnchecked(), y = b.intUnchecked();
    // Integer division stays integral only when it is exact, so 6 / 3 gives 2 and 7 / 2 gives 3.5.
    // INT64_MIN / -1 would overflow, so it goes to doubles.
    if (!(x == std::numeric_limits<std::int64_t>::min() && y == -1) && x % y == 0) {
      return Value(x / y);
    }
  }
  return Value(a.toDouble() / b.toDouble());
}

Value operator%(const Value& a, const Value& b) {
  if (!a.isNumeric() || !b.isNumeric()) {
    raise(GenCode::Argument, "Operands cannot be divided", "%", {a, b});
  }
  if (b.isInteger() ? b.intUnchecked() == 0 : b.floatUnchecked() == 0.0) {
    raise(GenCode::ZeroDiv, "Division by zero", "%", {a, b});
  }
  if (a.isInteger() && b.isInteger()) {
    // Anything modulo -1 is 0, and INT64_MIN % -1 is undefined in C++, so this case is answered
    // early. Otherwise the sign follows the dividend, so -7 % 2 gives -1, as fmod does for floats.
    if (b.intUnchecked() == -1) return Value(0);
    return Value(a.intUnchecked() % b.intUnchecked());
  }
  return Value(std::fmod(a.toDouble(), b.toDouble()));
}

Value operator-(const Value& a) {
  // INT64_MIN has no positive counterpart in 64 bits, so it is negated as a double.
  if (a.isInteger() && a.intUnchecked() != std::numeric_limits<std::int64_t>::min()) {
    return Value(-a.intUnchecked());
  }
  if (a.isNumeric()) return Value(-a.toDouble());
  raise(GenCode::Argument, "Operand cannot be negated", "-", {a});
}

Value power(const Value& a, const Value& b) {
  if (!a.isNumeric() || !b.isNumeric()) {
    raise(GenCode::Argument, "Operands cannot be raised", "**", {a, b});
  }
  // Square-and-multiply: for 3 ** 5 the result becomes 3, then 243, while the base goes 9, 81. The
  // last square is skipped once the exponent reaches zero, so an unused square cannot force a
  // float. Negative exponents and any overflow use pow, so 2 ** -1 gives 0.5.
  if (a.isInteger() && b.isInteger() && b.intUnchecked() >= 0) {
    std::int64_t base = a.intUnchecked(), result = 1;
    std::int64_t exp = b.intUnchecked();
    bool overflow = false;
    while (exp > 0 && !overflow) {
      if (exp & 1) overflow = __builtin_mul_overflow(result, base, &result);
      exp >>= 1;
      if (exp > 0 && !overflow) overflow = __builtin_mul_overflow(base, base, &base);
    }
    if (!overflow) return Value(result);
  }
  return Value(std::pow(a.toDouble(), b.toDouble()));
}

}  // namespace core
