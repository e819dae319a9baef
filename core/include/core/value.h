// The dynamically typed value every interface of the family exchanges.
//
// A Value is 16 bytes: a kind tag and an 8-byte payload. Scalars (integral and floating numerics,
// dates, logicals) live in the payload; strings, arrays, code blocks and objects are shared,
// reference-counted representations. Strings are immutable byte buffers; arrays and objects are
// shared by reference, so a change made through one holder is seen by all.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/api.h"

namespace core {

enum class Kind : std::uint8_t { Nil, String, Integer, Float, Date, Logical, Array, Block, Object };

class Value;
class Array;
class Block;
class Object;
class Args;
struct ClassRep;

namespace detail {

// Base of every shared representation. Counts are atomic because values cross threads; the last
// release hands the representation to a per-thread drain queue, so freeing a structure nested a
// million deep never recurses.
struct CORE_API Counted {
  std::atomic<std::uint32_t> refs{1};
  Counted* nextDead = nullptr;  // link of the drain queue
  Counted() = default;
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  virtual ~Counted();
};

inline void retain(Counted* c) noexcept {
  if (c) c->refs.fetch_add(1, std::memory_order_relaxed);
}
CORE_API void destroy(Counted* c) noexcept;
inline void release(Counted* c) noexcept {
  if (c && c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(c);
}

struct StringRep;
struct ArrayRep;
struct BlockRep;
struct ObjectRep;
struct SymbolRep;
struct Access;  // the core's own access to representations

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Symbol: a message or member name, interned once and compared without regard to case.
// Keep one in a static at a hot call site to skip the lookup of the text.
class CORE_API Symbol {
 public:
  Symbol(std::string_view name);  // NOLINT: names convert implicitly
  Symbol(const char* name) : Symbol(std::string_view(name)) {}
  Symbol(const std::string& name) : Symbol(std::string_view(name)) {}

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
  Value* cell;
};
inline Ref ref(Value& v) noexcept {
  return Ref{&v};
}

// ---------------------------------------------------------------------------------------------
class CORE_API Value {
 public:
  Value() noexcept : kind_(Kind::Nil) { u_.i = 0; }
  Value(bool b) noexcept : kind_(Kind::Logical) {
    u_.i = 0;
    u_.l = b;
  }
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) Value(T n)
  noexcept : kind_(Kind::Integer) { u_.i = static_cast<std::int64_t>(n); }
  template <class T>
  requires std::is_floating_point_v<T> Value(T d)
  noexcept : kind_(Kind::Float) { u_.d = static_cast<double>(d); }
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

  Kind kind() const noexcept { return kind_; }
  // The type letter: "U", "C", "N", "D", "L", "A", "B" or "O".
  char typeLetter() const noexcept;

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

  // Messages and members, for object values (anything else raises). The receiver is used
  // without taking a reference of its own: keep it referenced for the call (a local, an
  // argument or a returned value), not only through a slot that the call may overwrite.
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
  Array(std::initializer_list<Value> items);
  static Array ofSize(std::size_t n);  // n NIL elements
  explicit Array(std::vector<Value> items);

  Array(const Array& o) noexcept : rep_(o.rep_) { detail::retain(asCounted()); }
  Array(Array&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  Array& operator=(Array o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~Array() { detail::release(asCounted()); }

  std::size_t size() const noexcept;
  bool empty() const noexcept { return size() == 0; }

  // Element n, 1-based. An index outside 1 .. size raises an ErrorObject.
  Value& at(std::int64_t n);
  const Value& at(std::int64_t n) const;
  Value& operator[](std::int64_t n) { return at(n); }
  const Value& operator[](std::int64_t n) const { return at(n); }

  void add(Value v);  // append
  // The elements, 0-based, for algorithms of the core and the libraries.
  ArrayItems& items() noexcept;
  const ArrayItems& items() const noexcept;
  auto begin() noexcept { return items().begin(); }
  auto end() noexcept { return items().end(); }
  auto begin() const noexcept { return items().begin(); }
  auto end() const noexcept { return items().end(); }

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
  Args(Value* const* cells, int count) noexcept : cells_(cells), count_(count) {}
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  int count() const noexcept { return count_; }
  bool has(int n) const noexcept { return n >= 1 && n <= count_; }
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
  explicit ArgList(std::vector<Value> values);
  void add(Value v);
  void addRef(Value& cell);
  Args& args();

 private:
  std::deque<Value> own_;  // a deque keeps the cells' addresses stable while it grows
  std::vector<Value*> cells_;
  std::unique_ptr<Args> args_;
};

// ---------------------------------------------------------------------------------------------
// CodeBlock: a callable with positional parameters returning the value of its last expression.
// C++ blocks are lambdas; capture the enclosing function's locals by reference to share them.
using NativeFn = std::function<Value(Args&)>;

class CORE_API Block {
 public:
  explicit Block(NativeFn fn, std::string source = {});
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
  void lock() noexcept;
  bool try_lock() noexcept;
  void unlock() noexcept;

 private:
  void lockContended() noexcept;
  std::atomic<std::uint32_t> state_{0};   // 0 free, 1 held, 2 held with sleepers
  std::atomic<std::uintptr_t> owner_{0};  // the holding thread
  std::uint32_t depth_ = 0;               // re-entries of the holder
};

// ObjectRef: an instance or a class object.
class CORE_API Object {
 public:
  Object(const Object& o) noexcept : rep_(o.rep_) { detail::retain(asCounted()); }
  Object(Object&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  Object& operator=(Object o) noexcept {
    std::swap(rep_, o.rep_);
    return *this;
  }
  ~Object() { detail::release(asCounted()); }

  template <class... A>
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
