// Representations behind the value handles, shared by the core's sources only.
#pragma once

#include <atomic>
#include <cassert>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/block.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/core/value.h>
#include "core_internal/array_items.h"
#include "core_internal/heads.h"
#include "core_internal/native_state.h"

namespace core {
namespace detail {

// Where a representation is made: its Counted header lies at its own address, as the handles'
// inline reference counting (headerOf) takes it.
template <class Rep>
Rep* startsWithHeader(Rep* rep) noexcept {
  assert(static_cast<Counted*>(rep) == headerOf(rep));
  return rep;
}

// A string and its bytes in one allocation: the bytes follow the representation. A long
// std::string handed over by move is kept as it is instead (it follows the representation in
// their place), so that a text built in a std::string becomes a value without a copy.
struct StringRep final : Counted {
  static StringRep* make(std::string_view text);
  static StringRep* adopt(std::string&& text);
  // A representation with room for capacity bytes, of which none are the string yet (see
  // TextBuffer), and the setting of the string's length within that room.
  static StringRep* withRoom(std::size_t capacity);
  char* bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
  void setLength(std::size_t n) noexcept { size = n; }
  static void free(StringRep* rep) noexcept;

  std::string_view view() const noexcept {
    if (size & kAdopted) return *adopted();
    return {reinterpret_cast<const char*>(this + 1), size};
  }
  // Bytes allocated after the end of the text: long texts keep kReadRoom of them, so that
  // parsers reading in blocks can read a text where it is.
  std::size_t roomAfter() const noexcept {
    if (size & kAdopted) return adopted()->capacity() - adopted()->size();
    return size >= kRoomFrom ? kReadRoom : 0;
  }
  static constexpr std::size_t kRoomFrom = 4096;
  static constexpr std::size_t kReadRoom = 64;

 private:
  static constexpr std::size_t kAdopted = std::size_t{1} << 63;

  explicit StringRep(std::size_t n) noexcept : Counted(Type::String), size(n) {}
  ~StringRep() = default;
  const std::string* adopted() const noexcept {
    return std::launder(reinterpret_cast<const std::string*>(this + 1));
  }

  std::size_t size;  // of the bytes that follow; kAdopted when a std::string follows instead
};
static_assert(sizeof(StringRep) % alignof(std::string) == 0);

// An array and room for its first elements in one allocation: the room follows the
// representation, so an array made at its final size costs one allocation.
// Its fields are the ArrayHead the family's classes read inline.
struct ArrayRep final : ArrayHead {
  static ArrayRep* make(std::size_t room);
  static void free(ArrayRep* rep, std::uint16_t inChunk) noexcept;

 private:
  explicit ArrayRep(std::uint32_t room) noexcept : ArrayHead(room) {}
  ~ArrayRep() = default;
};
static_assert(sizeof(ArrayRep) == sizeof(ArrayHead) && sizeof(ArrayRep) % alignof(Value) == 0);

// How a code block's activation name starts: the block is the code of whoever made it.
inline constexpr std::string_view kBlockFramePrefix = "(b)";

struct BlockRep final : Counted {
  BlockRep() : Counted(Type::Block) {}
  NativeFn fn;
  std::string source;
  std::string frameName;          // "(b)" and the activation that made the block
  const ClassRep* cls = nullptr;  // class context the block was written in
};

// An object and its slots in one allocation: the slots follow the representation. Its fields
// are the ObjectHead the family's classes read inline.
struct ObjectRep final : ObjectHead {
  // An instance of c, or c's own object. An instance's native state, when its class declares
  // one, follows the slots in the same allocation, and stateRoom bytes follow the state.
  static ObjectRep* make(const ClassRep* c, bool classObject, std::size_t stateRoom = 0);
  static void free(ObjectRep* rep, std::uint16_t inChunk) noexcept;
  // A new instance of cls: NIL slots and the native state its class declares, with stateRoom
  // bytes after it.
  static Object instance(const ClassRep* cls, std::size_t stateRoom = 0);

 private:
  explicit ObjectRep(const ClassRep* c) noexcept : ObjectHead(c) {}
  ~ObjectRep() = default;
};
// The slots follow the head: the representation adds no fields.
static_assert(sizeof(ObjectRep) == sizeof(ObjectHead) && sizeof(ObjectRep) % alignof(Value) == 0);

// A send (or a member read or assignment) in progress on this thread: its receiver is not
// destroyed before the send returns, which is what lets methods and views use the receiver
// without a reference. It takes no count of its own (an atomic increment and decrement per send
// cost as much as the rest of a send): when the receiver's last reference goes during the send,
// destroy() hands that reference to the hold, which drops it as the send returns. Holds nest with
// the sends.
class ReceiverHold {
 public:
  explicit ReceiverHold(ObjectRep* rep) noexcept : rep_(rep), outer_(innermost) {
    innermost = this;
  }
  ~ReceiverHold() {
    innermost = outer_;
    if (adopted_) release(rep_);  // an outer send of the same receiver may take it again
  }
  ReceiverHold(const ReceiverHold&) = delete;
  ReceiverHold& operator=(const ReceiverHold&) = delete;

  // Keeps rep alive with the reference that just went, when a send of this thread holds it
  // as its receiver; false when none does.
  static bool adopt(Counted* rep) noexcept;

 private:
  __attribute__((tls_model("initial-exec"))) static constinit thread_local ReceiverHold* innermost;
  ObjectRep* rep_;
  ReceiverHold* outer_;
  bool adopted_ = false;
};

// An interned name and what the process registered under it: one registry serves messages,
// members, classes and functions. A class or function, once registered, stays for the process.
struct SymbolRep {
  SymbolRep(std::uint32_t i, std::string n) : id(i), name(std::move(n)) {}
  std::uint32_t id;
  std::string name;  // the first spelling
  // Set once under the class or function lock; read without one.
  mutable std::atomic<const ClassRep*> cls{nullptr};
  mutable std::atomic<const NativeFn*> function{nullptr};
};

// The thread's innermost activation (initial-exec: one load from the thread pointer), and what
// the core's sends do with it inline.
extern __attribute__((tls_model("initial-exec"))) constinit thread_local Activation* activationTop;
inline void setLineHere(std::uint32_t line) noexcept {
  if (Activation* a = activationTop) a->frame.line = line;
}
inline const ClassRep* runningClass() noexcept {
  const Activation* a = activationTop;
  return a ? a->frame.cls : nullptr;
}

// Handles made from representations. adopt* take over the caller's reference.
struct Access {
  // The representation of a string value; null for the empty string, a short one kept in the
  // value itself, and any value that is not a string.
  static const StringRep* stringRep(const Value& v) noexcept { return stringRepOf(v); }
  static StringRep* stringRepOf(const Value& v) noexcept {
    return v.isString() && v.shortText_ == 0 ? static_cast<StringRep*>(v.u_.rep) : nullptr;
  }
  // A string value that takes over the caller's reference to rep.
  static Value adoptString(StringRep* rep) noexcept {
    Value v;
    v.kind_ = Kind::String;
    v.u_.rep = rep;
    return v;
  }
  static Object adoptObject(ObjectRep* rep) noexcept { return Object(rep); }
  // A view of rep, which the caller keeps alive.
  static ObjectView view(ObjectRep* rep) noexcept { return ObjectView(rep); }
  static Array adoptArray(ArrayRep* rep) noexcept { return Array(rep); }
  static ObjectRep* rep(ObjectView o) noexcept { return o.rep_; }
  static ArrayRep* rep(const Array& a) noexcept { return a.rep_; }
  static BlockRep* rep(const Block& b) noexcept { return b.rep_; }
  static ClassRep* rep(ClassBuilder& c) noexcept { return c.cls_; }
  static const SymbolRep* rep(const Symbol& s) noexcept { return s.rep_; }
  // Enters an activation on this thread's stack without a call; it leaves as it goes out of scope.
  static Activation enter(std::string_view name, const ClassRep* cls, std::uint32_t line) noexcept {
    return Activation(name, cls, line, &activationTop);
  }
  static Symbol symbol(const SymbolRep* rep) noexcept {
    Symbol s(rep);
    return s;
  }
};

// Whether c still has references. A view of something already freed would read freed memory:
// debug builds check this where views are made.
inline bool alive(const Counted* c) noexcept {
  return c->header.live.refs.load(std::memory_order_relaxed) > 0;
}

// The array behind a value already known to be an array; the value keeps it alive.
inline ArrayRep* arrayRep(const Value& v) noexcept {
  return static_cast<ArrayRep*>(arrayHeadOf(v));
}
// The object behind a value already known to be an object; the value keeps it alive.
inline ObjectRep* objectRep(const Value& v) noexcept {
  return static_cast<ObjectRep*>(const_cast<Counted*>(static_cast<const Counted*>(v.identity())));
}

}  // namespace detail

struct Member {
  enum class Kind : std::uint8_t { Slot, Method, BlockProperty };
  Kind kind = Kind::Slot;
  std::string name;       // as declared
  std::string frameName;  // "Class:name", the activation name of a method
  const ClassRep* owner = nullptr;
  Vis vis = Vis::Exported;
  unsigned flags = Plain;
  std::uint32_t slot = 0;
  MethodFn fn;
  // fn's target when it is a plain function, called without std::function's indirection.
  Value (*plainFn)(ObjectView, Args&) = nullptr;
  std::optional<Block> block;
  bool assignable = true;  // block properties
};

struct ClassRep : detail::ClassHead {
  std::string name;
  std::vector<const ClassRep*> supers;                     // direct superclasses
  std::vector<const ClassRep*> ancestors;                  // all superclasses, nearest first
  std::vector<std::unique_ptr<Member>> members;            // own and inherited entries
  std::unordered_map<std::uint32_t, const Member*> table;  // by symbol id, while defining
  // The same entries frozen into an open-addressed table once the class is defined: the
  // lookup on every send is a multiply, a mask and usually one compare. An entry marks direct
  // an exported instance method with a plain function, which a send calls without further
  // checks. Until then the table holds one empty entry, which no name finds.
  struct Lookup {
    std::uint32_t id = 0;  // 0: empty (no symbol has id 0)
    bool direct = false;
    bool sync = false;  // a direct method that runs under the SYNC lock
    const Member* member = nullptr;
    // What a send of a direct method reads of its member, beside it: the send reaches it with
    // one dependent load less.
    Value (*plainFn)(ObjectView, Args&) = nullptr;
    const ClassRep* owner = nullptr;
    std::string_view frameName;
  };
  std::vector<Lookup> lookup = std::vector<Lookup>(1);
  std::uint32_t lookupMask = 0;
  bool frozen = false;
  std::uint32_t inheritedSlots = 0;  // the superclasses' slots, laid first
  std::uint32_t ownSlots = 0;
  const Member* getNoIVar = nullptr;
  const Member* setNoIVar = nullptr;
  // Fallbacks for undeclared members that are no members themselves (serveUndeclaredMembers).
  std::unique_ptr<Member> unnamedGet, unnamedSet;

  // The frozen table's entry for s, or an empty one (no member, not direct); while the class is
  // being defined, always the empty one.
  const Lookup& entry(const Symbol& s) const noexcept {
    const std::uint32_t id = s.id();
    for (std::uint32_t i = (id * 2654435761u) & lookupMask;; i = (i + 1) & lookupMask) {
      if (lookup[i].id == id || lookup[i].id == 0) return lookup[i];
    }
  }
  const Member* find(const Symbol& s) const {
    if (!frozen) {  // still being defined
      auto it = table.find(s.id());
      return it == table.end() ? nullptr : it->second;
    }
    return entry(s).member;
  }
  void freezeLookup();
  bool derivesFrom(const ClassRep* other) const;
};

// Shared helpers of the class machinery.
Object objectRef(detail::ObjectRep* rep);  // a new reference to rep
std::string lowerAscii(std::string_view s);
bool sameName(std::string_view a, std::string_view b) noexcept;  // equal without regard to case
// The registry's entry of a name, null when the name was never interned; looking does not intern
// (a caller asking for unknown names would otherwise grow the registry). Raises nothing.
const detail::SymbolRep* interned(std::string_view name);

}  // namespace core
