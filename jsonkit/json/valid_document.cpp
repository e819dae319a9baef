#include "valid_document.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "container.h"
#include "core_internal/arena.h"
#include "key_hash.h"
#include "shared_keys.h"
#include "string_literal.h"
#include "token_expression.h"
#include "token_value.h"

namespace jsonkit::reading {

namespace {

namespace numbers = simdjson::SIMDJSON_BUILTIN_IMPLEMENTATION::numberparsing;

bool isBlank(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether a number or a word may end before c: at a blank or a structural character.
bool endsScalar(char c) noexcept {
  return !simdjson::internal::structural_or_whitespace_negated[static_cast<unsigned char>(c)];
}

// simdjson's first stage, one part of the text at a time: the offsets of the structural
// characters of the part (brackets, braces, commas, colons, the opening quotation mark of each
// string and the first byte of every other scalar), having checked its UTF-8, that its strings
// close and hold no control byte. The walk reads each part right after its first stage, while
// the part is still in the processor's cache, instead of reading the whole text a second time
// once the first stage has been through all of it.
//
// A part ends after a blank or a structural byte, so that the first stage of each part finds what
// it would find in the whole text, as long as that byte stands outside any string: no escape,
// scalar or multi-byte character runs over the end. When it stands inside a string, the first
// stage finds the part's last string unclosed, and the part is taken longer.
class Indexer {
 public:
  // The parts of text, which has room to be read past its end.
  void start(const char* text, std::size_t size) noexcept {
    text_ = text;
    size_ = size;
    next_ = 0;
    failed_ = false;
  }

  // The next part that holds structural characters (indexes, count, base): false when none is
  // left, or when the text is no JSON (failed ()); raises nothing.
  bool next() noexcept {
    while (next_ < size_) {
      const std::size_t from = next_;
      for (std::size_t span = kPart;; span *= 2) {
        const std::size_t to = boundaryAfter(from + span);
        const simdjson::error_code error = index(from, to);
        if (error == simdjson::UNCLOSED_STRING && to < size_) continue;  // ends in a string
        next_ = to;
        if (error == simdjson::EMPTY) break;  // blanks only
        if (error != simdjson::SUCCESS) {
          failed_ = true;
          next_ = size_;
          return false;
        }
        indexes = impl_->structural_indexes.get();
        count = impl_->n_structural_indexes;
        base = from;
        return true;
      }
    }
    return false;
  }

  bool failed() const noexcept { return failed_; }

  // The room the first stage holds, in bytes of text.
  std::size_t capacity() const noexcept { return impl_ ? impl_->capacity() : 0; }
  void release() noexcept { impl_.reset(); }

  const std::uint32_t* indexes = nullptr;  // offsets from base
  std::uint32_t count = 0;
  std::size_t base = 0;

 private:
  // Parts of about this many bytes: they and their offsets stay in the processor's second-level
  // cache while they are walked.
  static constexpr std::size_t kPart = std::size_t{64} << 10;
  // How far past its nominal end a part looks for a place to end.
  static constexpr std::size_t kLookAhead = std::size_t{16} << 10;

  // Where a part that should end about target ends: after a line feed close by (never part of a
  // valid string), else after a comma that follows a closing bracket or brace, else after any
  // comma; the text's end when none comes soon or little would be left.
  std::size_t boundaryAfter(std::size_t target) const noexcept {
    if (target >= size_ || size_ - target < kPart / 4) return size_;
    const std::size_t end = std::min(size_, target + kLookAhead);
    const char* p = text_;
    if (const void* lf = std::memchr(p + target, '\n', std::min<std::size_t>(end - target, 256))) {
      return static_cast<std::size_t>(static_cast<const char*>(lf) - p) + 1;
    }
    for (std::size_t i = target; i + 1 < end; ++i) {
      if (p[i + 1] == ',' && (p[i] == '}' || p[i] == ']')) return i + 2;
    }
    if (const void* comma = std::memchr(p + target, ',', end - target)) {
      return static_cast<std::size_t>(static_cast<const char*>(comma) - p) + 1;
    }
    return size_;
  }

  simdjson::error_code index(std::size_t from, std::size_t to) noexcept {
    const std::size_t n = to - from;
    if (!impl_) {
      // The first stage keeps no stack of open containers: the depth is the walk's business.
      const simdjson::error_code error =
          simdjson::get_active_implementation()->create_dom_parser_implementation(n, 1, impl_);
      if (error) {
        impl_.reset();
        return error;
      }
    } else if (impl_->capacity() < n) {
      if (const simdjson::error_code error = impl_->set_capacity(n)) {
        impl_.reset();
        return error;
      }
    }
    return impl_->stage1(reinterpret_cast<const std::uint8_t*>(text_ + from), n,
                         simdjson::stage1_mode::regular);
  }

  std::unique_ptr<simdjson::internal::dom_parser_implementation> impl_;
  const char* text_ = nullptr;
  std::size_t size_ = 0;
  std::size_t next_ = 0;  // where the next part starts
  bool failed_ = false;
};

// The values read and not yet in their container, from the outermost open container's first on,
// with the hash of each key beside it. Values move in and out by their bytes: a slot past the top
// holds nothing.
class ValueStack {
 public:
  ValueStack() = default;
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;
  ~ValueStack() {
    clear();
    release();
  }

  std::size_t size() const noexcept { return top_; }
  core::Value* at(std::size_t i) noexcept { return values_ + i; }
  const std::uint32_t* hashAt(std::size_t i) const noexcept { return hashes_ + i; }

  // A value made of args in its place on the stack. Raises std::bad_alloc only, and then puts
  // none.
  template <class... Args>
  [[gnu::always_inline]] void emplace(Args&&... args) {
    if (top_ == room_) grow();
    new (values_ + top_) core::Value(std::forward<Args>(args)...);
    ++top_;
  }
  template <class... Args>
  [[gnu::always_inline]] void emplaceKey(std::uint32_t hash, Args&&... args) {
    if (top_ == room_) grow();
    new (values_ + top_) core::Value(std::forward<Args>(args)...);
    hashes_[top_] = hash;
    ++top_;
  }
  // Raise std::bad_alloc only, and then v is not on the stack.
  [[gnu::always_inline]] void put(core::Value&& v) {
    if (top_ == room_) grow();
    new (values_ + top_) core::Value(std::move(v));
    ++top_;
  }
  [[gnu::always_inline]] void putKey(core::Value&& v, std::uint32_t hash) {
    if (top_ == room_) grow();
    hashes_[top_] = hash;
    new (values_ + top_) core::Value(std::move(v));
    ++top_;
  }

  // Forgets the values from `from` on, which the caller has taken by their bytes or left NIL.
  void forget(std::size_t from) noexcept { top_ = from; }

  // Drops every value, and the room when it grew large.
  void clear() noexcept {
    std::destroy_n(values_, top_);
    top_ = 0;
    if (room_ > kKept) release();
  }

 private:
  static constexpr std::size_t kKept = std::size_t{1} << 16;

  [[gnu::noinline]] void grow() {
    const std::size_t room = room_ ? 2 * room_ : 256;
    std::unique_ptr<unsigned char[]> values(new unsigned char[room * sizeof(core::Value)]);
    std::unique_ptr<std::uint32_t[]> hashes(new std::uint32_t[room]);
    if (top_ > 0) {
      std::memcpy(values.get(), static_cast<void*>(values_), top_ * sizeof(core::Value));
      std::memcpy(hashes.get(), hashes_, top_ * sizeof(std::uint32_t));
    }
    delete[] reinterpret_cast<unsigned char*>(values_);
    delete[] hashes_;
    values_ = reinterpret_cast<core::Value*>(values.release());
    hashes_ = hashes.release();
    room_ = room;
  }

  void release() noexcept {
    delete[] reinterpret_cast<unsigned char*>(values_);
    delete[] hashes_;
    values_ = nullptr;
    hashes_ = nullptr;
    room_ = 0;
  }

  core::Value* values_ = nullptr;
  std::uint32_t* hashes_ = nullptr;
  std::size_t top_ = 0;
  std::size_t room_ = 0;
};

// A container being read.
struct Frame {
  std::uint32_t start;      // its first value on the stack
  std::uint32_t keysFrom;   // an object's: its first key's id on the list of ids
  SharedKeys::Id holder;    // the key it stands under (kNone for the root and the root's elements)
  SharedKeys::Id previous;  // an object's: the key read last, kNone before the first
  bool array;
  bool unshared;  // an object's: whether a key of it is kUnshared (and has no id on the list)
  bool unhashed;  // an object's: whether a key of it came without its hash
};

// The containers being read, innermost last: the root and up to kMaxDepth more.
class FrameStack {
 public:
  static constexpr std::size_t kMaxDepth = 512;

  // Raises std::bad_alloc only.
  FrameStack() : frames_(new Frame[kMaxDepth + 1]) {}

  bool empty() const noexcept { return size_ == 0; }
  bool full() const noexcept { return size_ == kMaxDepth + 1; }
  Frame& back() noexcept { return frames_[size_ - 1]; }
  // For a stack that is not full.
  void push(const Frame& f) noexcept { frames_[size_++] = f; }
  void pop() noexcept { --size_; }
  void clear() noexcept { size_ = 0; }

 private:
  std::unique_ptr<Frame[]> frames_;  // in the heap: a thread's workspace lies in every thread's
                                     // storage
  std::size_t size_ = 0;
};

bool isDigit(char c) noexcept {
  return static_cast<unsigned char>(c - '0') <= 9;
}

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000};

// How many of the eight bytes at p are digits before the first that is none (0 to 8), and in
// value the number those spell. A digit byte is 0x30 to 0x39: its high half 3, and still 3 with
// 6 added. Carries of the addition, and borrows of the subtraction, run toward later bytes only,
// and none starts at a digit: the bytes up to the first that is no digit are told exactly.
[[gnu::always_inline]] inline unsigned digitRun(const char* p, std::uint64_t& value) noexcept {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0;
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  const std::uint64_t classes = (w & kHighHalves) | (((w + 0x0606060606060606) & kHighHalves) >> 4);
  const std::uint64_t others = classes ^ 0x3333333333333333;
  const unsigned n = others ? static_cast<unsigned>(std::countr_zero(others)) / 8 : 8;
  if (n == 0) {
    value = 0;
    return 0;
  }
  // The digits' values, the last n bytes of the word, after as many zeros: eight digits, the
  // first the most significant, two, four, then eight at a time.
  std::uint64_t d = (w - 0x3030303030303030) << (8 * (8 - n));
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32))) +
       (((d >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32)))) >>
      32;
  value = static_cast<std::uint32_t>(d);
  return n;
}

#if defined(__SSE2__)
// Sixteen zero bytes, then sixteen of all ones: from offset n, a mask of the last n bytes.
alignas(16) constexpr unsigned char kLastBytes[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#endif

// How many of the sixteen bytes at p are digits before the first that is none (0 to 16), and in
// value the number those spell. The text from `start` on may be read, p's and up to fifteen bytes
// before it: the digits are taken where they end, with zeros in place of the bytes before them,
// and summed in pairs, fours and eights, sixteen at once.
[[gnu::always_inline]] inline unsigned digitRun16(const char* p, const char* start,
                                                  std::uint64_t& value) noexcept {
#if defined(__SSE2__)
  const __m128i zeros = _mm_set1_epi8('0');
  const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zeros);
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
  const auto run = static_cast<unsigned>(
      std::countr_zero(~static_cast<unsigned>(_mm_movemask_epi8(digit)) | 0x10000u));
  if (run == 0) {
    value = 0;
    return 0;
  }
  if (p + run >= start + 16) {
    const unsigned n = run;
    const __m128i v = _mm_and_si128(
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)), zeros),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLastBytes + n)));
    const __m128i none = _mm_setzero_si128();
    const __m128i tens = _mm_set1_epi32(0x0001000A);  // pairs of 16-bit factors (10, 1)
    const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(v, none), tens),
                                          _mm_madd_epi16(_mm_unpackhi_epi8(v, none), tens));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));  // (100, 1)
    const __m128i eights =
        _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));  // (10000, 1)
    value = static_cast<std::uint64_t>(_mm_cvtsi128_si32(eights)) * 100000000 +
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
    return n;
  }
#else
  (void)start;
#endif
  unsigned n = digitRun(p, value);
  if (n == 8) {
    std::uint64_t more = 0;
    const unsigned m = digitRun(p + 8, more);
    value = value * kPowersOfTen[m] + more;
    n += m;
  }
  return n;
}

// The parts of a reading that a thread keeps for its next document: making them anew costs more
// than a small document's reading, and a fresh large allocation first makes the allocator sort
// every block freed before it. What a large document made them hold is given back after it.
struct Workspace {
  static constexpr std::size_t kKeptUpTo = std::size_t{8} << 20;

  // The text with room to read past its end: where it is when it has that room, else a copy,
  // valid until the next call.
  std::string_view padded(std::string_view text, std::size_t roomAfter) {
    if (roomAfter >= simdjson::SIMDJSON_PADDING) return text;
    const std::size_t room = text.size() + simdjson::SIMDJSON_PADDING;
    if (room > room_) {
      buffer_.reset();  // before the new one: one copy at a time
      room_ = 0;
      buffer_.reset(new char[room]);
      room_ = room;
    }
    std::memcpy(buffer_.get(), text.data(), text.size());
    std::memset(buffer_.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    return std::string_view(buffer_.get(), text.size());
  }

  // Empties the lists for the next document, giving back what a large document made them hold.
  void clear() noexcept {
    stack.clear();
    frames.clear();
    ids.clear();
    keys.clear();
    constexpr std::size_t kKept = std::size_t{1} << 16;
    if (ids.capacity() > kKept) ids.shrink_to_fit();
    if (room_ > kKeptUpTo + simdjson::SIMDJSON_PADDING) {
      buffer_.reset();
      room_ = 0;
    }
    if (indexer.capacity() > kKeptUpTo) indexer.release();
  }

  Indexer indexer;
  ValueStack stack;
  FrameStack frames;
  std::vector<SharedKeys::Id> ids;  // the keys of the open objects, in order
  SharedKeys keys;

 private:
  std::unique_ptr<char[]> buffer_;
  std::size_t room_ = 0;
};

// Walks the structural characters of a document into values, as the token reader's assembly
// makes them (see assembly.h): each value goes on the stack shared by all open containers, an
// object's keys and values in order with the keys' hashes beside them, and a container takes its
// part of the stack when it closes. It checks the grammar of JSON as it goes: a document that is
// none gives up (false), and so does each step that meets what the token reader would read
// differently (a string literal its scanner does not match as a whole); the text then goes to the
// token reader.
class Walk {
 public:
  Walk(std::string_view text, Workspace& space) noexcept
      : text_(text),
        indexer_(space.indexer),
        stack_(space.stack),
        frames_(space.frames),
        ids_(space.ids),
        keys_(space.keys) {
    indexer_.start(text.data(), text.size());
  }

  // The document, an object or an array, onto the stack; true when it was read to its end and
  // nothing but blanks follows.
  bool read() {
    // Where the walk stands: the offsets of the part's structural characters still to come, and
    // the byte of the one read last. Kept here rather than in members, so that they stay in
    // registers while values are stored.
    Cursor cursor;
    const char* p = nullptr;
    char c = next(cursor, p);
    if (c == '{') {
      openObject(SharedKeys::kNone);
      goto object_begin;
    }
    if (c == '[') {
      openArray(SharedKeys::kNone);
      goto array_begin;
    }
    return false;

  object_begin:
    c = next(cursor, p);
    if (c == '}') goto object_end;
    if (c != '"') return false;
  object_key:
    if (!key(p) || next(cursor, p) != ':') return false;
    c = next(cursor, p);
    switch (c) {
      case '"':
        if (!string(p, cursor)) return false;
        break;
      case '{':
        if (!openObject(frames_.back().previous)) return false;
        goto object_begin;
      case '[':
        if (!openArray(frames_.back().previous)) return false;
        goto array_begin;
      default:
        if (!scalar(p)) return false;
        break;
    }
  object_continue:
    c = next(cursor, p);
    if (c == ',') {
      if (next(cursor, p) != '"') return false;
      goto object_key;
    }
    if (c != '}') return false;
  object_end:
    closeObject();
    goto scope_end;

  array_begin:
    c = next(cursor, p);
    if (c == ']') goto array_end;
  array_value:
    switch (c) {
      case '"':
        if (!string(p, cursor)) return false;
        break;
      case '{':
        if (!openObject(frames_.back().holder)) return false;
        goto object_begin;
      case '[':
        if (!openArray(frames_.back().holder)) return false;
        goto array_begin;
      default:
        if (!scalar(p)) return false;
        break;
    }
  array_continue:
    c = next(cursor, p);
    if (c == ',') {
      c = next(cursor, p);
      goto array_value;
    }
    if (c != ']') return false;
  array_end:
    closeArray();

  scope_end:
    if (frames_.empty()) return cursor.at == cursor.end && !nextPart(cursor) && !indexer_.failed();
    if (frames_.back().array) goto array_continue;
    goto object_continue;
  }

 private:
  struct Cursor {
    const std::uint32_t* at = nullptr;
    const std::uint32_t* end = nullptr;
    const char* base = nullptr;  // where the part's offsets count from
  };

  // The byte of the next structural character, which p then points at; NUL when none is left
  // or the text is no JSON.
  [[gnu::always_inline]] char next(Cursor& cursor, const char*& p) noexcept {
    if (cursor.at == cursor.end && !nextPart(cursor)) return '\0';
    p = cursor.base + *cursor.at++;
    return *p;
  }

  // The next part's structural characters into cursor; false when none is left.
  bool nextPart(Cursor& cursor) noexcept {
    if (!indexer_.next()) return false;
    cursor.at = indexer_.indexes;
    cursor.end = indexer_.indexes + indexer_.count;
    cursor.base = text_.data() + indexer_.base;
    return true;
  }

  // A container opens; false when kMaxDepth are open below the root. Deeper documents go to the
  // token reader.
  [[gnu::always_inline]] bool openObject(SharedKeys::Id holder) {
    if (frames_.full()) return false;
    frames_.push(Frame{static_cast<std::uint32_t>(stack_.size()),
                       static_cast<std::uint32_t>(ids_.size()), holder, SharedKeys::kNone, false,
                       false, false});
    return true;
  }
  [[gnu::always_inline]] bool openArray(SharedKeys::Id holder) {
    if (frames_.full()) return false;
    frames_.push(Frame{static_cast<std::uint32_t>(stack_.size()), 0, holder, SharedKeys::kNone,
                       true, false, false});
    return true;
  }

  // An object closes: a new container of its members, on the stack in their place. Objects seldom
  // name a key twice: when the keys of a larger object are known to differ, none is looked up.
  // A small one, or one with keys of their own, is checked by its keys' hashes (container::read).
  void closeObject() {
    const Frame f = frames_.back();
    frames_.pop();
    const std::size_t keyCount = ids_.size() - f.keysFrom;
    const bool distinct =
        keyCount >= kCheckedFrom && !f.unshared &&
        keys_.distinct(std::span<const SharedKeys::Id>(ids_.data() + f.keysFrom, keyCount));
    ids_.resize(f.keysFrom);
    const std::size_t n = stack_.size() - f.start;
    core::Value made =
        container::read(stack_.at(f.start), stack_.hashAt(f.start), n, distinct, !f.unhashed);
    stack_.forget(f.start);
    stack_.put(std::move(made));
  }

  // An array closes: made at its final size, on the stack in place of its elements.
  void closeArray() {
    const Frame f = frames_.back();
    frames_.pop();
    core::Value made(core::Array::taking(stack_.at(f.start), stack_.at(stack_.size())));
    stack_.forget(f.start);
    stack_.put(std::move(made));
  }

  // The literal that starts at `at`, quotation marks included, as the token scanner matches it
  // from its opening quotation mark; false when the scanner would not.
  bool literal(std::size_t at, std::string_view& token, bool& escaped) const noexcept {
    const std::size_t end = tokens::literalEnd(text_, at, escaped);
    if (end == 0) return false;
    token = text_.substr(at, end - at);
    return true;
  }

  // The key at p: the one the keys guess when the text confirms it (the scanner matches the
  // same literal there, as it did where the guess was learnt), else by its literal; false when the
  // scanner would not match it.
  bool key(const char* p) {
    Frame& f = frames_.back();
    const auto at = static_cast<std::size_t>(p - text_.data());
    const bool isFirst = f.previous == SharedKeys::kNone;
    // No guess follows a key of its own.
    SharedKeys::Id id = isFirst                               ? keys_.first(f.holder, text_, at)
                        : f.previous != SharedKeys::kUnshared ? keys_.next(f.previous, text_, at)
                                                              : SharedKeys::kNone;
    if (id == SharedKeys::kNone) {
      std::string_view token;
      bool escaped = false;
      if (!literal(at, token, escaped)) return false;
      if (!escaped && token.size() - 2 <= core::Value::kShortText) {
        const std::string_view text = token.substr(1, token.size() - 2);
        if (keys_.saturated()) {  // a key of its own, hashed when its object is asked for it
          stack_.emplaceKey(0, text);
          f.previous = SharedKeys::kUnshared;
          f.unshared = true;
          f.unhashed = true;
          return true;
        }
        const std::uint32_t hash = keyHash(text);
        id = keys_.ofShort(token, hash);
        if (id == SharedKeys::kUnshared) {  // a key of its own
          stack_.emplaceKey(hash, text);
          f.previous = id;
          f.unshared = true;
          return true;
        }
      } else {
        id = keys_.of(token, escaped);
      }
      if (isFirst) {
        keys_.opened(f.holder, id);
      } else if (f.previous != SharedKeys::kUnshared) {
        keys_.followed(f.previous, id);
      }
    }
    Key& key = keys_[id];
    ids_.push_back(id);
    stack_.putKey(key.copy(), key.hash);
    f.previous = id;
    return true;
  }

  // The string at p as the token reader takes it; cursor tells where the next structural
  // character stands.
  [[gnu::always_inline]] bool string(const char* p, const Cursor& cursor) {
    const auto at = static_cast<std::size_t>(p - text_.data());
    const std::size_t stop = tokens::plainRun(text_, at + 1);
    if (stop < text_.size() && text_[stop] == '"') {  // no escape: the body as it stands
      stack_.emplace(std::string_view(text_.data() + at + 1, stop - at - 1));
      return true;
    }
    if (stop < text_.size() && text_[stop] == '\\' && escapedString(at, stop, cursor)) return true;
    std::string_view token;
    bool escaped = false;
    if (!literal(at, token, escaped)) return false;
    const std::string_view body = token.substr(1, token.size() - 2);
    stack_.put(escaped ? literal::escapedValue(body) : core::Value(body));
    return true;
  }

  // A string with an escape whose literal starts at `at`, its first reverse solidus at i, in one
  // pass: it ends where the first stage found it end (before the next structural character and
  // the blanks before that; or, where that lies in the next part, at the first quotation mark no
  // reverse solidus takes along), and the scanner matches the literal to there exactly when every
  // escape and byte of it is one the scanner takes; false, and nothing put, when one is not.
  bool escapedString(std::size_t at, std::size_t i, const Cursor& cursor) {
    const std::size_t n = text_.size();
    if (cursor.at != cursor.end) {  // the last byte before the next structural character but blanks
      i = static_cast<std::size_t>(cursor.base + *cursor.at - text_.data());
      while (i > at + 1 && isBlank(text_[i - 1])) --i;
      --i;
    } else {
      while (i < n && text_[i] == '\\') i = tokens::plainRun(text_, i + 2);
    }
    if (i >= n || text_[i] != '"') return false;
    std::optional<core::Value> value =
        literal::scannedEscapedValue(text_.substr(at + 1, i - at - 1));
    if (!value) return false;
    stack_.put(std::move(*value));
    return true;
  }

  // A number or a word at p.
  [[gnu::always_inline]] bool scalar(const char* p) {
    switch (*p) {
      case 't':
        if (!isWord(p, "true")) return false;
        stack_.emplace(true);
        return true;
      case 'f':
        if (!isWord(p, "false")) return false;
        stack_.emplace(false);
        return true;
      case 'n':
        if (!isWord(p, "null")) return false;
        stack_.emplace();
        return true;
      default:
        return number(p);
    }
  }

  // Whether the word w stands at p, ended by a blank or a structural character (the text has
  // room after its end).
  template <std::size_t N>
  static bool isWord(const char* p, const char (&w)[N]) noexcept {
    constexpr std::size_t n = N - 1;
    return std::memcmp(p, w, n) == 0 && endsScalar(p[n]);
  }

  // A number of JSON's grammar at p, as the token reader converts it (tokens::parseNumber):
  // integers of up to 18 digits as they are, floating numbers of up to 19 significant digits by
  // simdjson's conversion, which rounds as the token reader's does; the others, and floating
  // zero, by the token reader's conversion. A number beyond the double range gives up, as JSON
  // has no such numbers.
  [[gnu::always_inline]] bool number(const char* p) {
    const char* const start = p;
    const bool negative = *p == '-';
    p += negative;
    // The integral part digit by digit (it mostly has a few, and a loop the processor predicts
    // is then the fastest), the fraction sixteen digits at a time. Mantissas of more than 19
    // digits, whose digits i no longer holds, are read by their token.
    std::uint64_t i = 0;
    const char* const integral = p;
    for (; isDigit(*p); ++p) i = 10 * i + static_cast<unsigned char>(*p - '0');
    std::size_t digits = static_cast<std::size_t>(p - integral);
    if (digits == 0 || (*integral == '0' && digits > 1)) return false;  // a leading zero
    bool whole = true;  // whether the fraction's digits are all in i
    bool floating = false;
    std::int64_t exponent = 0;
    if (*p == '.') {
      ++p;
      std::uint64_t fraction = 0;
      const unsigned n = digitRun16(p, text_.data(), fraction);
      if (n == 0) return false;
      i = i * kPowersOfTen[n] + fraction;
      p += n;
      exponent = -static_cast<std::int64_t>(n);
      digits += n;
      for (; isDigit(*p); ++p) whole = false;
      floating = true;
    }
    bool longExponent = false;
    if ((*p | 0x20) == 'e') {
      ++p;
      const bool down = *p == '-';
      if (down || *p == '+') ++p;
      const char* const first = p;
      std::int64_t e = 0;
      for (; isDigit(*p); ++p) {
        if (p - first < 18) e = 10 * e + (*p - '0');
      }
      if (p == first) return false;
      longExponent = p - first >= 18;
      exponent += down ? -e : e;
      floating = true;
    }
    if (!endsScalar(*p)) return false;
    if (!floating) {
      if (!whole || digits > 18) return byToken(start, p);
      const auto magnitude = static_cast<std::int64_t>(i);
      stack_.emplace(negative ? -magnitude : magnitude);
      return true;
    }
    if (!whole || digits > 19 || longExponent || i == 0 || exponent < -342) {
      return byToken(start, p);
    }
    if (exponent > 308) return false;  // beyond the double range
    double d = 0;
    if (!numbers::compute_float_64(exponent, i, negative, d) || d == 0 ||
        !(std::fabs(d) < 0x1p63)) {
      return byToken(start, p);
    }
    stack_.emplace(d);
    return true;
  }

  // The number [start, end) by the token reader's conversion; false when it lies beyond the
  // double range.
  bool byToken(const char* start, const char* end) {
    core::Value v =
        tokens::parseNumber(std::string_view(start, static_cast<std::size_t>(end - start)));
    if (v.isFloat() && std::isinf(v.floatUnchecked())) return false;
    stack_.put(std::move(v));
    return true;
  }

  // Objects of this many keys and more are checked for repeated keys in one step per key.
  static constexpr std::size_t kCheckedFrom = 8;

  std::string_view text_;
  Indexer& indexer_;
  ValueStack& stack_;
  FrameStack& frames_;
  std::vector<SharedKeys::Id>& ids_;
  SharedKeys& keys_;
};

std::optional<core::Value> read(std::string_view text, std::size_t roomAfter, Workspace& space) {
  struct Cleared {
    Workspace& space;
    ~Cleared() { space.clear(); }
  } cleared{space};
  core::heap::Arena arena(text.size());  // the document's values lie together
  Walk walk(space.padded(text, roomAfter), space);
  if (!walk.read()) return std::nullopt;
  core::Value root = std::move(*space.stack.at(0));
  return root;
}

}  // namespace

std::optional<core::Value> readValidDocument(std::string_view text, std::size_t roomAfter) {
  std::size_t first = 0;
  while (first < text.size() && isBlank(text[first])) ++first;
  if (first == text.size() || (text[first] != '{' && text[first] != '[')) return std::nullopt;
  thread_local Workspace space;
  thread_local bool busy = false;
  if (busy) return std::nullopt;  // a reading within a reading: the token reader keeps its own
  busy = true;
  struct Done {
    ~Done() { busy = false; }
  } done;
  try {
    return read(text, roomAfter, space);
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // the token reader keeps what fits
  }
}

}  // namespace jsonkit::reading
