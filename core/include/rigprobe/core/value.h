// The dynamically typed value every interface of the family exchanges.
//
// A Value is 16 bytes: a kind tag and an 8-byte payload. Scalars (integral and floating numerics,
// dates, logicals) live in the payload; strings, arrays, code blocks and objects are shared,
// reference-counted representations. Strings are immutable byte buffers; arrays and objects are
// shared by reference, so a change made through one holder is seen by all.
//
// Threads. Values carry no lock of their own; what several threads may do with shared values:
// - Scalars and strings never change: any number of threads may read them at once.
// - Handles (Value, Array, Block, Object) may be copied and dropped on any thread at any time:
//   reference counts are atomic once the process has a second thread (before that they step
//   without locked instructions, as nothing else can see them: one_thread.h), and whichever
//   thread drops the last reference frees the representation. Each thread works on handles of its own, though: one handle variable is a
//   plain C++ object that several threads may read at once but no thread may assign while
//   another uses it (copy it into the thread instead).
// - The elements of an array and the members of an object have no lock. Any number of threads
//   may read them, and copy values out of them, while no thread changes them. A change (an
//   element or member assignment, AADD, ADEL, AINS, ASIZE, ASORT, AFILL, AEVAL storing its
//   results) must not overlap any other use of that array, or of that member, from another
//   thread. Whoever shares an array or object for changing takes one lock around every use of
//   it; the family uses the SYNC lock of the object that owns the state (object.h): the
//   collections run every method that touches their array as a SYNC method.
// - Defining and finding classes, sending, and evaluating blocks are safe on several threads at
//   once, as far as the values they touch follow the rules above: a class is defined once under
//   the class lock and never changes after, names are interned under a lock of their own, and a
//   block compiled from text keeps nothing from one evaluation to the next (a block made from a
//   C++ function is as safe as that function). The error handler, guarded regions and the
//   activation stack belong to the thread that sets them up.
#pragma once  //
// The types around Value have headers of their own: counted.h (reference counts), symbol.h
// (Symbol, Msg), args.h (Args, callWithArgs), arg_list.h (ArgList), array.h (Array), block.h
// (Block), sync_lock.h (SyncLock) and object.h (ObjectView, Object, SuperPart). This one brings
// args.h, array.h and object.h along, which Value's sends and accessors need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <rigprobe/core/api.h>
#include <rigprobe/core/counted.h>
#include <rigprobe/core/symbol.h>

namespace core {

// Kinds of a Value, told apart by typeLetter(); testing a kind raises nothing.
enum class Kind : std::uint8_t { Nil, String, Integer, Float, Date, Logical, Array, Block, Object };

class Value;
class Array;
class Block;
class Object;
class ObjectView;
class Args;
struct ClassRep;

namespace detail {

template <class T>
concept WideCharacter = std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;
// The integer types a Value holds as a number: not bool, not a character type, at most 64 bits.
template <class T>
concept NumericInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !WideCharacter<T> && sizeof(T) <= sizeof(std::int64_t);

}  // namespace detail

// A by-reference argument: the callee's assignments to the parameter land in the caller's cell.
struct Ref {
  // The caller's variable that receives the callee's assignments.
  Value* cell;
};
// Passes v by reference to a call; raises nothing.
inline Ref ref(Value& v) noexcept {
  return Ref{&v};
}
// ---------------------------------------------------------------------------------------------
// One dynamically typed value: NIL, string, integral or floating numeric, date, logical, array,
// code block or object. Its copies share arrays, blocks and objects.
class CORE_API Value {
 public:
  // Construction from C++ values: NIL, logical, integral, floating, string bytes, array, block or
  // object. Raises nothing but std::bad_alloc for the bytes of a long string.
  Value() noexcept : kind_(Kind::Nil) { u_.i = 0; }
  // Only a bool is a logical: pointers, enumerators and other values that C++ would turn into
  // a bool on the way do not compile.
  template <class T>
  requires std::is_same_v<T, bool> Value(T b)
  noexcept : kind_(Kind::Logical) {
    u_.i = 0;
    u_.l = b;
  }
  // Integers are integral numerics; an unsigned value beyond the integral range becomes
  // floating, as an integral sum that leaves 64 bits does.
  template <class T>
  requires detail::NumericInteger<T> Value(T n)
  noexcept {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      if (n > static_cast<T>(std::numeric_limits<std::int64_t>::max())) {
        kind_ = Kind::Float;
        u_.d = static_cast<double>(n);
        return;
      }
    }
    kind_ = Kind::Integer;
    u_.i = static_cast<std::int64_t>(n);
  }
  template <class T>
  requires std::is_floating_point_v<T> Value(T d)
  noexcept : kind_(Kind::Float) { u_.d = static_cast<double>(d); }
  // A char is a one-byte string, as CHR gives it. Wider character types have no byte of the
  // ANSI code page to stand for; convert them to text first. Strings raise std::bad_alloc only;
  // arrays, blocks and objects raise nothing.
  template <class T>
  requires std::is_same_v<T, char> Value(T c) : Value(std::string_view(&c, 1)) {}
  template <class T>
  requires detail::WideCharacter<T> Value(T)
  = delete;
  Value(std::nullptr_t) = delete;
  Value(const char* s);
  Value(std::string_view s);
  Value(const std::string& s) : Value(std::string_view(s)) {}
  Value(std::string&& s);
  Value(const Array& a) noexcept;
  // Takes over the array's reference: the array handle is left without one.
  Value(Array&& a) noexcept;
  Value(const Block& b) noexcept;
  // An object value holds a reference of its own, whether made from an Object or a view.
  Value(ObjectView o) noexcept;
  // Takes over the object's reference: the object handle is left without one.
  Value(Object&& o) noexcept;

  // A calendar day by its Julian day number; 0 is the empty date.
  static Value date(std::int32_t julianDay) noexcept {
    Value v;
    v.kind_ = Kind::Date;
    v.u_.date = julianDay;
    return v;
  }
  static Value emptyDate() noexcept { return date(0); }

  // Copies share the representation (a short string is copied with the value); a move leaves
  // NIL behind. None of them raises.
  Value(const Value& o) noexcept {
    copyBytes(o);
    if (o.isCounted()) detail::retain(u_.rep);
  }
  Value(Value&& o) noexcept {
    copyBytes(o);
    o.becomeNil();
  }
  Value& operator=(const Value& o) noexcept {
    if (this != &o) {
      if (o.isCounted()) detail::retain(o.u_.rep);
      reset();
      copyBytes(o);
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      reset();
      copyBytes(o);
      o.becomeNil();
    }
    return *this;
  }
  ~Value() {
    if (isCounted()) detail::release(u_.rep);
  }

  // The kind of the value; raises nothing.
  Kind kind() const noexcept { return kind_; }
  // The type letter: "U", "C", "N", "D", "L", "A", "B" or "O".
  char typeLetter() const noexcept;

  // Kind tests: true when the value is of that kind (isTrue: the logical true). They raise nothing.
  bool isNil() const noexcept { return kind_ == Kind::Nil; }
  bool isString() const noexcept { return kind_ == Kind::String; }
  bool isNumeric() const noexcept { return kind_ == Kind::Integer || kind_ == Kind::Float; }
  bool isInteger() const noexcept { return kind_ == Kind::Integer; }
  bool isFloat() const noexcept { return kind_ == Kind::Float; }
  bool isDate() const noexcept { return kind_ == Kind::Date; }
  bool isLogical() const noexcept { return kind_ == Kind::Logical; }
  bool isArray() const noexcept { return kind_ == Kind::Array; }
  bool isBlock() const noexcept { return kind_ == Kind::Block; }
  bool isObject() const noexcept { return kind_ == Kind::Object; }
  bool isTrue() const noexcept { return kind_ == Kind::Logical && u_.l; }

  // Checked accessors: a value of another kind raises an ErrorObject (GenCode::Argument); toInt
  // also raises GenCode::Overflow for a floating value outside the 64-bit range.
  std::string_view str() const {
    if (kind_ == Kind::String && shortText_ != 0) return {shortBytes(), shortText_};
    return longStr();
  }
  std::string string() const { return std::string(str()); }
  std::int64_t toInt() const;  // floating values are truncated toward zero
  double toDouble() const;
  bool logical() const;
  std::int32_t dateValue() const;
  Array array() const;
  Block block() const;
  Object object() const;

  // Raw payload access for code that has already tested the kind; raises nothing.
  std::int64_t intUnchecked() const noexcept { return u_.i; }
  double floatUnchecked() const noexcept { return u_.d; }

  // Identity of the shared representation (arrays, blocks, objects); null for scalars.
  const void* identity() const noexcept { return isCounted() ? u_.rep : nullptr; }

  // The longest string a value keeps in itself: copying one of up to this many bytes takes no
  // reference, and reading it no indirection.
  static constexpr std::size_t kShortText = 14;

  // Messages and members, raising as Object's send, get and set do; for a value that is no
  // object, send raises an ErrorObject (GenCode::NoMethod), get and set GenCode::NoVar. The call
  // holds the receiver for its duration, so a method may drop the last other reference to its
  // own object.
  template <class... A>
  Value send(Msg m, A&&... args) const;
  Value get(Msg member) const;
  Value set(Msg member, Value v) const;

 private:
  friend class Array;
  friend class Block;
  friend class Object;
  friend struct detail::Access;
  // A short string is kept in the value itself, from byte 2 on. shortText_ is its length then,
  // and 0 for a string with a representation (or none, the empty string).
  // str() of all but a short string: a longer one, the empty one, or a value that is none.
  std::string_view longStr() const;
  bool isCounted() const noexcept {
    return kind_ >= Kind::Array || (kind_ == Kind::String && shortText_ == 0);
  }
  void reset() noexcept {
    if (isCounted()) detail::release(u_.rep);
    becomeNil();
  }
  // NIL (all zero bytes) in one 16-byte store: a later read of the value, of any width, takes
  // its bytes from that store. After a byte store of the kind, the read of kind and length that
  // tells whether a value holds a reference (when a moved-from value is destroyed) would wait
  // until both stores reached the cache.
  void becomeNil() noexcept { std::memset(static_cast<void*>(this), 0, sizeof(Value)); }
  void copyBytes(const Value& o) noexcept {
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&o), sizeof(Value));
  }
  char* shortBytes() noexcept { return reinterpret_cast<char*>(this) + 2; }
  const char* shortBytes() const noexcept { return reinterpret_cast<const char*>(this) + 2; }

  Kind kind_;
  std::uint8_t shortText_ = 0;
  char shortHead_[6];  // the first bytes of a short string; its others lie in u_
  union Payload {
    std::int64_t i;
    double d;
    bool l;
    std::int32_t date;
    detail::Counted* rep;
  } u_;
};

static_assert(sizeof(Value) == 16, "Value must stay within 16 bytes");

// Exact equality (==): same kind, strings byte for byte, numerics by value, identity for
// arrays, blocks and objects; raises nothing. Numerics are equal exactly when compare() finds
// them so, which makes NaN equal to NaN and to nothing else.
CORE_API bool exactEquals(const Value& a, const Value& b) noexcept;
// Plain equality (=) is exact equality here: the one case where the two may differ, strings of
// different lengths, is decided as unequal (no prefix matching), so a scan by value never finds
// "abc" when asked for "ab". Raises nothing.
inline bool plainEquals(const Value& a, const Value& b) noexcept {
  return exactEquals(a, b);
}
inline bool operator==(const Value& a, const Value& b) noexcept {
  return exactEquals(a, b);
}
// Order comparison of two numerics, dates, strings (byte order) or logicals (false first); any
// other pair raises an ErrorObject (GenCode::Argument). Numerics compare by their exact values;
// NaN stands after every number, infinity included, and equal to any other NaN, so the order
// is a strict weak one (ASORT without a block puts NaNs last).
CORE_API int compare(const Value& a, const Value& b);
inline bool operator<(const Value& a, const Value& b) {
  return compare(a, b) < 0;
}
inline bool operator<=(const Value& a, const Value& b) {
  return compare(a, b) <= 0;
}
inline bool operator>(const Value& a, const Value& b) {
  return compare(a, b) > 0;
}
inline bool operator>=(const Value& a, const Value& b) {
  return compare(a, b) >= 0;
}

// Arithmetic as the runtime defines it: + joins strings and adds numerics (date + n moves a
// date), - on strings moves the left one's trailing blanks to the end and two dates give the
// days between, integral results stay integral while they fit in 64 bits, / gives an integral
// result only when the division is exact. Mismatched kinds, and a date moved off the calendar,
// raise an ErrorObject (GenCode::Argument); / and % by zero raise GenCode::ZeroDiv.
CORE_API Value operator+(const Value& a, const Value& b);
CORE_API Value operator-(const Value& a, const Value& b);
CORE_API Value operator*(const Value& a, const Value& b);
CORE_API Value operator/(const Value& a, const Value& b);
CORE_API Value operator%(const Value& a, const Value& b);
CORE_API Value operator-(const Value& a);
CORE_API Value power(const Value& a, const Value& b);

}  // namespace core

// Value's sends are templates over the arguments: their definitions need the argument cells and
// the object model (args.h brings object.h in after its own declarations, which object.h uses).
#include <rigprobe/core/args.h>
#include <rigprobe/core/array.h>
