// The dynamically typed value every interface of the family exchanges.
//
// A Value is 16 bytes: a kind tag and an 8-byte payload. Scalars (integral and floating numerics,
// dates, logicals) live in the payload; strings, arrays, code blocks and objects are shared,
// reference-counted representations. Strings are immutable byte buffers; arrays and objects are
// shared by reference, so a change made through one holder is seen by all.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/api.h"

namespace core {

// Kinds of a Value, told apart by typeLetter(); testing a kind raises nothing.
enum class Kind : std::uint8_t { Nil, String, Integer, Float, Date, Logical, Array, Block, Object };

class Value;
class Array;
class Block;
class Object;
class Args;
struct ClassRep;

namespace detail {

// Base of every shared representation: an 8-byte header, the count and what the representation
// is (no virtual table, so small arrays and strings stay within the allocator's smaller size
// classes). Counts are atomic because values cross threads; the last release hands the
// representation to a per-thread drain queue, so freeing a structure nested a million deep
// never recurses. A dead representation no longer needs its count, so the queue links through
// the same 8 bytes.
struct CORE_API Counted {
  enum class Type : std::uint8_t { String, Array, Block, Object };
  struct Live {
    std::atomic<std::uint32_t> refs;
    Type type;
  };
  union Header {
    Live live;
    std::uintptr_t deadLink;  // the next dead representation, with its type in the low bits
    explicit Header(Type t) noexcept : live{{1}, t} {}
  } header;

  explicit Counted(Type t) noexcept : header(t) {}
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  Type type() const noexcept { return header.live.type; }
};
static_assert(sizeof(Counted) == 8);

inline void retain(Counted* c) noexcept {
  if (c) c->header.live.refs.fetch_add(1, std::memory_order_relaxed);
}
CORE_API void destroy(Counted* c) noexcept;
inline void release(Counted* c) noexcept {
  if (c && c->header.live.refs.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(c);
}

struct StringRep;
struct ArrayRep;
struct BlockRep;
struct ObjectRep;
struct SymbolRep;
struct Access;  // the core's own access to representations

template <class T>
concept WideCharacter = std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;
// The integer types a Value holds as a number: not bool, not a character type, at most 64 bits.
template <class T>
concept NumericInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !WideCharacter<T> && sizeof(T) <= sizeof(std::int64_t);

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Symbol: a message or member name, interned once and compared without regard to case.
// Keep one in a static at a hot call site to skip the lookup of the text.
class CORE_API Symbol {
 public:
  // Interns the name (raises nothing); id() and name() read the interned entry, == compares
  // identity.
  Symbol(std::string_view name);  // NOLINT: names convert implicitly
  Symbol(const char* name) : Symbol(std::string_view(name)) {}
  Symbol(const std::string& name) : Symbol(std::string_view(name)) {}

  // The interned number and spelling; == compares identity. None of them raises.
  std::uint32_t id() const noexcept;
  std::string_view name() const noexcept;  // spelling of the first interning
  bool operator==(const Symbol& o) const noexcept { return rep_ == o.rep_; }

 private:
  const detail::SymbolRep* rep_;
};

// A message name together with the line of the call site, so the caller's activation records
// the line it is executing when it sends. (__builtin_LINE as a default argument is the caller's
// line in GCC and Clang alike, also where the standard library lacks source_location.)
struct Msg {
  // The message name (sym) and the line of the call site (line); building one raises nothing.
  Symbol sym;
  std::uint32_t line;
  Msg(const char* name, std::uint32_t callLine = __builtin_LINE()) : sym(name), line(callLine) {}
  Msg(std::string_view name, std::uint32_t callLine = __builtin_LINE())
      : sym(name), line(callLine) {}
  Msg(const std::string& name, std::uint32_t callLine = __builtin_LINE())
      : sym(name), line(callLine) {}
  Msg(Symbol s, std::uint32_t callLine = __builtin_LINE()) : sym(s), line(callLine) {}
};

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
  // ANSI code page to stand for; convert them to text first.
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
  Value(const Block& b) noexcept;
  Value(const Object& o) noexcept;

  // A calendar day by its Julian day number; 0 is the empty date.
  static Value date(std::int32_t julianDay) noexcept {
    Value v;
    v.kind_ = Kind::Date;
    v.u_.date = julianDay;
    return v;
  }
  static Value emptyDate() noexcept { return date(0); }

  // Copies share the representation; a move leaves NIL behind. None of them raises.
  Value(const Value& o) noexcept : kind_(o.kind_), u_(o.u_) {
    if (o.isCounted()) detail::retain(u_.rep);
  }
  Value(Value&& o) noexcept : kind_(o.kind_), u_(o.u_) {
    o.kind_ = Kind::Nil;
    o.u_.i = 0;
  }
  Value& operator=(const Value& o) noexcept {
    if (this != &o) {
      if (o.isCounted()) detail::retain(o.u_.rep);
      reset();
      kind_ = o.kind_;
      u_ = o.u_;
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      reset();
      kind_ = o.kind_;
      u_ = o.u_;
      o.kind_ = Kind::Nil;
      o.u_.i = 0;
    }
    return *this;
  }
  ~Value() { reset(); }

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

  // Checked accessors: a value of another kind raises an ErrorObject (argument error).
  std::string_view str() const;
  std::string string() const { return std::string(str()); }
  std::int64_t toInt() const;  // floating values are truncated toward zero
  double toDouble() const;
  bool logical() const;
  std::int32_t dateValue() const;
  Array array() const;
  Block block() const;
  Object object() const;

  // Raw payload access for code that has already tested the kind.
  std::int64_t intUnchecked() const noexcept { return u_.i; }
  double floatUnchecked() const noexcept { return u_.d; }

  // Identity of the shared representation (arrays, blocks, objects); null for scalars.
  const void* identity() const noexcept { return isCounted() ? u_.rep : nullptr; }

  // Messages and members, for object values (anything else raises). The call holds the receiver
  // for its duration, so a method may drop the last other reference to its own object.
  template <class... A>
  Value send(Msg m, A&&... args) const;
  Value get(Msg member) const;
  Value set(Msg member, Value v) const;

 private:
  friend class Array;
  friend class Block;
  friend class Object;
  bool isCounted() const noexcept { return kind_ >= Kind::Array || kind_ == Kind::String; }
  void reset() noexcept {
    if (isCounted()) detail::release(u_.rep);
    kind_ = Kind::Nil;
    u_.i = 0;
  }

  Kind kind_;
  union Payload {
    std::int64_t i;
    double d;
    bool l;
    std::int32_t date;
    detail::Counted* rep;
  } u_;
};

static_assert(sizeof(Value) <= 16, "Value must stay within 16 bytes");

// Exact equality (==): same kind, strings byte for byte, numerics by value, identity for
// arrays, blocks and objects.
CORE_API bool exactEquals(const Value& a, const Value& b) noexcept;
// Plain equality (=): agrees with exact equality for every kind; strings of different lengths
// are unequal (no prefix matching), so a scan by value never finds "abc" when asked for "ab".
CORE_API bool plainEquals(const Value& a, const Value& b) noexcept;
inline bool operator==(const Value& a, const Value& b) noexcept {
  return exactEquals(a, b);
}
// Order comparison of two numerics, dates or strings (byte order); other pairs raise.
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
// date), integral results stay integral while they fit in 64 bits, / gives an integral result
// only when the division is exact. Mismatched kinds raise.
CORE_API Value operator+(const Value& a, const Value& b);
CORE_API Value operator-(const Value& a, const Value& b);
CORE_API Value operator*(const Value& a, const Value& b);
CORE_API Value operator/(const Value& a, const Value& b);
CORE_API Value operator%(const Value& a, const Value& b);
CORE_API Value operator-(const Value& a);
CORE_API Value power(const Value& a, const Value& b);

// ---------------------------------------------------------------------------------------------
// The elements of an array: contiguous and 0-based, with the operations of a vector. Elements
// erased at the front leave a gap before the first element that is closed only once it is
// larger than what remains, so taking from the front of a long array, as a queue does, costs
// as little per element as taking from its back.
class ArrayItems {
 public:
  using value_type = Value;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = Value&;
  using const_reference = const Value&;
  using iterator = Value*;
  using const_iterator = const Value*;

  ArrayItems() = default;
  ArrayItems(std::vector<Value> items) noexcept : store_(std::move(items)) {}
  ArrayItems& operator=(std::vector<Value> items) noexcept {
    store_ = std::move(items);
    gap_ = 0;
    return *this;
  }

  size_type size() const noexcept { return store_.size() - gap_; }
  bool empty() const noexcept { return size() == 0; }
  iterator begin() noexcept { return store_.data() + gap_; }
  iterator end() noexcept { return store_.data() + store_.size(); }
  const_iterator begin() const noexcept { return store_.data() + gap_; }
  const_iterator end() const noexcept { return store_.data() + store_.size(); }
  Value& operator[](size_type i) noexcept { return store_[gap_ + i]; }
  const Value& operator[](size_type i) const noexcept { return store_[gap_ + i]; }
  Value& front() noexcept { return store_[gap_]; }
  const Value& front() const noexcept { return store_[gap_]; }
  Value& back() noexcept { return store_.back(); }
  const Value& back() const noexcept { return store_.back(); }

  void push_back(Value x) { store_.push_back(std::move(x)); }
  template <class... A>
  Value& emplace_back(A&&... args) {
    return store_.emplace_back(std::forward<A>(args)...);
  }
  void pop_back() { store_.pop_back(); }
  void clear() noexcept {
    store_.clear();
    gap_ = 0;
  }
  void resize(size_type n) { store_.resize(gap_ + n); }
  void reserve(size_type n) { store_.reserve(gap_ + n); }

  iterator insert(const_iterator pos, Value x) {
    const auto at = static_cast<size_type>(pos - begin());
    if (at == 0 && gap_ > 0) {
      store_[--gap_] = std::move(x);
    } else {
      store_.insert(store_.begin() + static_cast<difference_type>(gap_ + at), std::move(x));
    }
    return begin() + at;
  }

  iterator erase(const_iterator first, const_iterator last) {
    const auto from = static_cast<size_type>(first - begin());
    const auto to = static_cast<size_type>(last - begin());
    if (from == 0 && to > 0) {
      for (size_type i = gap_; i < gap_ + to; ++i) store_[i] = Value();  // released now
      gap_ += to;
      if (gap_ > size()) closeGap();
      return begin();
    }
    const auto base = store_.begin() + static_cast<difference_type>(gap_);
    store_.erase(base + static_cast<difference_type>(from),
                 base + static_cast<difference_type>(to));
    return begin() + from;
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

 private:
  // Moves the elements down to the start of the storage: each costs one move per gap at
  // least as large as the elements, so one per element erased before it, on average.
  void closeGap() {
    store_.erase(store_.begin(), store_.begin() + static_cast<difference_type>(gap_));
    gap_ = 0;
  }

  std::vector<Value> store_;
  size_type gap_ = 0;  // elements of store_ before the first element
};

// ---------------------------------------------------------------------------------------------
// ValueArray: ordered, 1-based, growable, shared by reference.
class CORE_API Array {
 public:
  Array();  // a new empty array
  // Arrays with the given elements; a new array shares nothing with another. Raise only
  // std::bad_alloc.
  Array(std::initializer_list<Value> items);
  static Array ofSize(std::size_t n);  // n NIL elements
  explicit Array(std::vector<Value> items);

  // Copies share the array; none of them raises.
  Array(const Array& o) noexcept : rep_(o.rep_) { detail::retain(asCounted()); }
  Array(Array&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  Array& operator=(Array o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~Array() { detail::release(asCounted()); }

  // Number of elements and whether there are none; raise nothing.
  std::size_t size() const noexcept;
  bool empty() const noexcept { return size() == 0; }

  // Element n, 1-based. An index outside 1 .. size raises an ErrorObject.
  Value& at(std::int64_t n);
  const Value& at(std::int64_t n) const;
  // Element n, 1-based, as at(): raises an ErrorObject (GenCode::Bound) outside 1 .. size.
  Value& operator[](std::int64_t n) { return at(n); }
  const Value& operator[](std::int64_t n) const { return at(n); }

  void add(Value v);  // append
  // The elements, 0-based, for algorithms of the core and the libraries.
  ArrayItems& items() noexcept;
  const ArrayItems& items() const noexcept;
  // Iteration over the elements; raises nothing.
  auto begin() noexcept { return items().begin(); }
  auto end() noexcept { return items().end(); }
  auto begin() const noexcept { return items().begin(); }
  auto end() const noexcept { return items().end(); }

  // True when both hold the same array (identity); raises nothing.
  bool same(const Array& o) const noexcept { return rep_ == o.rep_; }

 private:
  friend class Value;
  friend struct detail::Access;
  explicit Array(detail::ArrayRep* rep) noexcept : rep_(rep) {}
  detail::Counted* asCounted() const noexcept;
  detail::ArrayRep* rep_;
};

// ---------------------------------------------------------------------------------------------
// Args: the argument cells of a call. Cell n (1-based) is either the callee's own copy or, for an
// argument passed by reference, the caller's variable itself. count() is PCOUNT; reading a
// position that was not supplied gives NIL, and it may be assigned like any parameter.
class CORE_API Args {
 public:
  // Wraps count cells of a call; raises nothing.
  Args(Value* const* cells, int count) noexcept : cells_(cells), count_(count) {}
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  // PCOUNT, and whether position n was supplied; raise nothing.
  int count() const noexcept { return count_; }
  bool has(int n) const noexcept { return n >= 1 && n <= count_; }
  // Cell n to read or assign (a position beyond PCOUNT gets a spare NIL cell), and a read that
  // gives NIL beyond PCOUNT; neither raises. cells() is the array of cells.
  Value& operator[](int n);
  const Value& get(int n) const noexcept {
    static const Value nil;
    return has(n) ? *cells_[n - 1] : nil;
  }
  Value* const* cells() const noexcept { return cells_; }

 private:
  Value* const* cells_;
  int count_;
  std::unique_ptr<std::deque<Value>> spare_;
};

namespace detail {
inline Value* cellFor(Value&, Ref r) noexcept {
  return r.cell;
}
template <class T>
inline Value* cellFor(Value& store, T&& v) {
  store = Value(std::forward<T>(v));
  return &store;
}
// Stack storage for the arguments of one call: no allocation on the call path.
template <std::size_t N>
struct ArgPack {
  Value store[N == 0 ? 1 : N];
  Value* cells[N == 0 ? 1 : N];
  template <class... A>
  explicit ArgPack(A&&... a) {
    std::size_t i = 0;
    ((cells[i] = cellFor(store[i], std::forward<A>(a)), ++i), ...);
  }
};
}  // namespace detail

// Owned argument list for calls whose arity is known only at run time.
class CORE_API ArgList {
 public:
  ArgList() = default;
  // Builds the list from values, adds a value or a by-reference cell, and hands out the cells as
  // Args; none of them raises but std::bad_alloc.
  explicit ArgList(std::vector<Value> values);
  void add(Value v);
  void addRef(Value& cell);
  Args& args();

 private:
  std::deque<Value> own_;  // a deque keeps the cells' addresses stable while it grows
  std::vector<Value*> cells_;
  std::unique_ptr<Args> args_;
};

// Calls fn(Args&) with C++ arguments as the cells of one call, as a send or a block evaluation
// passes them: ref(v) is a by-reference argument, anything else becomes the callee's own cell.
// The cells live on the stack for the call. The C++ front door of a function that takes a
// variable argument list:
//   Value JOIN(Args& args);
//   template <class... A> Value JOIN(const Value& cSep, A&&... values) {
//     return callWithArgs([](Args& a) { return JOIN(a); }, cSep, std::forward<A>(values)...);
//   }
template <class F, class... A>
auto callWithArgs(F&& fn, A&&... args) {
  detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
  Args a(pack.cells, static_cast<int>(sizeof...(A)));
  return std::forward<F>(fn)(a);
}

// ---------------------------------------------------------------------------------------------
// CodeBlock: a callable with positional parameters returning the value of its last expression.
// C++ blocks are lambdas; capture the enclosing function's locals by reference to share them.
using NativeFn = std::function<Value(Args&)>;

// A code block: evaluating it calls the C++ function with the argument cells.
class CORE_API Block {
 public:
  // Wraps fn (and the source text it was compiled from, if any); raises nothing.
  explicit Block(NativeFn fn, std::string source = {});
  // Copies share the block; none of them raises.
  Block(const Block& o) noexcept : rep_(o.rep_) { detail::retain(asCounted()); }
  Block(Block&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  Block& operator=(Block o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~Block() { detail::release(asCounted()); }

  // Evaluates the block; pass ref(v) for a by-reference argument.
  template <class... A>
  Value operator()(A&&... args) const {
    detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
    Args a(pack.cells, static_cast<int>(sizeof...(A)));
    return eval(a);
  }
  // Evaluates the block with the given cells; raises whatever the block raises.
  Value eval(Args& args) const;
  // Source text for blocks compiled from text; empty for C++ blocks.
  const std::string& source() const noexcept;
  bool same(const Block& o) const noexcept { return rep_ == o.rep_; }

 private:
  friend class Value;
  friend struct detail::Access;
  explicit Block(detail::BlockRep* rep) noexcept : rep_(rep) {}
  detail::Counted* asCounted() const noexcept;
  detail::BlockRep* rep_;
};

// ---------------------------------------------------------------------------------------------
// A view of an object that dispatches in one of its superclasses (the "superclass part").
class CORE_API SuperPart {
 public:
  // Dispatch of m starting in class cls; send raises an ErrorObject (GenCode::NoMethod) when no
  // class from cls up answers m, and whatever the method raises.
  SuperPart(const Object& obj, const ClassRep* cls);
  template <class... A>
  Value send(Msg m, A&&... args) const;

 private:
  const Object& obj_;
  const ClassRep* cls_;
};

// The re-entrant lock of an object's SYNC methods. Uncontended locking is one atomic
// exchange; waiting threads sleep in the kernel. Usable with std::lock_guard and friends.
class CORE_API SyncLock {
 public:
  // Take, try and give back the lock; they raise nothing.
  void lock() noexcept;
  bool try_lock() noexcept;
  void unlock() noexcept;

 private:
  void lockContended() noexcept;
  std::atomic<std::uintptr_t> owner_{0};  // the holding thread
  std::atomic<std::uint32_t> state_{0};   // 0 free, 1 held, 2 held with sleepers
  std::uint32_t depth_ = 0;               // re-entries of the holder
};

// ObjectRef: an instance or a class object.
class CORE_API Object {
 public:
  // Copies share the object; none of them raises.
  Object(const Object& o) noexcept : rep_(o.rep_) { detail::retain(asCounted()); }
  Object(Object&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  Object& operator=(Object o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~Object() { detail::release(asCounted()); }

  template <class... A>
  // Sends message m with the arguments (pass ref(v) by reference); raises an ErrorObject
  // (GenCode::NoMethod) when the object answers no such message, and whatever the method raises.
  Value send(Msg m, A&&... args) const {
    detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
    Args a(pack.cells, static_cast<int>(sizeof...(A)));
    return sendArgs(m, a);
  }
  Value sendArgs(Msg m, Args& args) const;
  // A method receives its receiver as Object&; it must not assign another object to it.
  // Member read and assignment, honouring visibility, ACCESS/ASSIGN properties and the
  // getNoIVar/setNoIVar fallback. set returns the value stored (or what the ASSIGN method gives).
  Value get(Msg member) const;
  Value set(Msg member, Value v) const;
  // The slot of an instance variable, for methods of the class working on it in place.
  Value& ivar(Symbol member) const;

  // The superclass part named like the superclass ("zvObj"), for sending init/initClass to it.
  SuperPart super(std::string_view className) const;

  // The object's class, its name, whether it is a class object, whether it derives from the named
  // class, and identity with another object; none of them raises.
  const ClassRep& classRep() const noexcept;
  std::string_view className() const noexcept;
  bool isClassObject() const noexcept;
  bool isDerivedFrom(std::string_view className) const noexcept;
  bool same(const Object& o) const noexcept { return rep_ == o.rep_; }
  // The object's SYNC lock: re-entrant, held by SYNC methods for their whole call.
  SyncLock& syncLock() const noexcept;

 private:
  friend class Value;
  friend struct detail::Access;
  friend class SuperPart;
  explicit Object(detail::ObjectRep* rep) noexcept : rep_(rep) {}
  detail::Counted* asCounted() const noexcept;
  detail::ObjectRep* rep_;
};

inline SuperPart::SuperPart(const Object& obj, const ClassRep* cls) : obj_(obj), cls_(cls) {}

namespace detail {
CORE_API Value dispatchIn(const Object& obj, const ClassRep* start, Msg m, Args& args);
}

template <class... A>
Value SuperPart::send(Msg m, A&&... args) const {
  detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
  Args a(pack.cells, static_cast<int>(sizeof...(A)));
  return detail::dispatchIn(obj_, cls_, m, a);
}

namespace detail {
// Sends to any value: a receiver that is not an object answers no message and raises.
CORE_API Value sendValue(const Value& recv, Msg m, Args& args);
}  // namespace detail

template <class... A>
Value Value::send(Msg m, A&&... args) const {
  detail::ArgPack<sizeof...(A)> pack(std::forward<A>(args)...);
  Args a(pack.cells, static_cast<int>(sizeof...(A)));
  return detail::sendValue(*this, m, a);
}

}  // namespace core
