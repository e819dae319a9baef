// The registry of names: every message, member, class and function name of the process, interned
// once and matched without regard to case.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <shared_mutex>
#include <unordered_map>

#include "model/representations.h"

namespace core {

namespace {

// ASCII letters fold to lower case; every other byte stands for itself.
constexpr unsigned char fold(unsigned char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

struct FoldedHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the folded bytes
    for (char c : s) h = (h ^ fold(static_cast<unsigned char>(c))) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};

struct FoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) {
        return false;
      }
    }
    return true;
  }
};

struct ExactHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>()(s);
  }
};

// A name exactly as some C string spelled it, and its symbol: what a cached literal is checked
// against. Kept for the process, like the symbols.
struct Spelling {
  Spelling(const detail::SymbolRep* r, std::string_view t) : rep(r), id(r->id), text(t) {
    // The first bytes with the terminating zero, as one word: most names fit it whole.
    const std::size_t n = std::min<std::size_t>(text.size() + 1, 8);
    std::memcpy(&head, text.c_str(), n);
    if (n == 8) {
      headMask = ~std::uint64_t{0};
    } else if constexpr (std::endian::native == std::endian::little) {
      headMask = (std::uint64_t{1} << (8 * n)) - 1;  // the first bytes are the low ones
    } else {
      headMask = ~std::uint64_t{0} << (8 * (8 - n));
    }
  }
  // What a send by a literal name reads, together: the symbol comes from here without a look
  // into its representation.
  std::uint64_t head = 0;  // text's first bytes (and its zero, when it fits), in memory order
  std::uint64_t headMask;  // the bytes of head that count
  const detail::SymbolRep* rep;
  std::uint32_t id;
  std::string text;
  bool whole = text.size() < 8;  // whether head holds the whole text with its zero
};

struct SymbolTable {
  std::shared_mutex mutex;
  // Keyed by the first spelling, hashed and compared folded: a look-up allocates nothing.
  std::unordered_map<std::string, detail::SymbolRep*, FoldedHash, FoldedEqual> byName;
  std::unordered_map<std::string, std::unique_ptr<Spelling>, ExactHash, std::equal_to<>>
      spellings;  // by the exact bytes
  std::uint32_t nextId = 1;
};

SymbolTable& table() {
  static auto* t = new SymbolTable;  // never destroyed: symbols live for the process
  return *t;
}

// Under the table's exclusive lock.
const detail::SymbolRep* internLocked(SymbolTable& t, std::string_view name) {
  auto it = t.byName.find(name);
  if (it != t.byName.end()) return it->second;
  // Made before it is entered, so a failed allocation leaves no empty entry behind.
  auto rep = std::make_unique<detail::SymbolRep>(t.nextId, std::string(name));
  t.byName.emplace(std::string(name), rep.get());
  ++t.nextId;
  return rep.release();
}

const detail::SymbolRep* intern(std::string_view name) {
  SymbolTable& t = table();
  {
    std::shared_lock lock(t.mutex);
    auto it = t.byName.find(name);
    if (it != t.byName.end()) return it->second;
  }
  std::unique_lock lock(t.mutex);
  return internLocked(t, name);
}

const Spelling* spelling(const char* text) {
  SymbolTable& t = table();
  std::string_view name(text);
  {
    std::shared_lock lock(t.mutex);
    auto it = t.spellings.find(name);
    if (it != t.spellings.end()) return it->second.get();
  }
  std::unique_lock lock(t.mutex);
  auto it = t.spellings.find(name);
  if (it != t.spellings.end()) return it->second.get();
  // Complete before it is entered: a failed allocation leaves no empty entry behind.
  auto made = std::make_unique<Spelling>(internLocked(t, name), name);
  const Spelling* known = made.get();
  t.spellings.emplace(std::string(name), std::move(made));
  return known;
}

const detail::SymbolRep* findInterned(std::string_view name) {
  SymbolTable& t = table();
  std::shared_lock lock(t.mutex);
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second;
}

// The names recently given as C strings, by the string's address: a send by a literal name finds
// its symbol here without the registry's lock. An entry is a guess, checked against the exact
// bytes every time, so a buffer whose address is reused for another name is never mistaken; two
// threads filling one entry at once leave a mismatched pair at worst, which the check rejects.
// Whether the word at an address can be read whole is a matter of the address alone, so the entry
// keeps it with the address (kAtPageEnd): a send finds a known literal with one compare of the
// address and one of the word.
struct LiteralEntry {
  std::atomic<std::uintptr_t> text{0};  // the address, kAtPageEnd where its word may cross a page
  std::atomic<const Spelling*> spelling{nullptr};  // stored before text, which publishes it
};
constexpr std::uintptr_t kAtPageEnd = std::uintptr_t{1} << 63;
constexpr unsigned kLiteralBits = 9;
LiteralEntry literals[1u << kLiteralBits];

LiteralEntry& literalEntry(const char* text) noexcept {
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text));
  return literals[(h * 0x9E3779B97F4A7C15ull) >> (64 - kLiteralBits)];
}

// Whether the word at text can be read without touching the page after it.
bool wordReadable(const char* text) noexcept {
  return (reinterpret_cast<std::uintptr_t>(text) & 4095) <= 4096 - 8;
}

// Whether the word at a C string (where wordReadable) holds the spelling's first bytes, and its
// zero where the spelling is whole. The word lies in one page, so the read cannot fault even past
// the string's end (the bytes beyond it are masked off or differ from the spelling's); the address
// sanitizer would report it, so it is not instrumented.
__attribute__((no_sanitize("address"))) bool headSpells(const char* text,
                                                        const Spelling& known) noexcept {
  std::uint64_t word;
  std::memcpy(&word, text, 8);
  return (word & known.headMask) == known.head;
}

// Whether the C string has exactly the spelling's bytes. Byte by byte it stops at the first
// difference, so it never reads past the C string's end; the first word is compared at once where
// the eight bytes lie in one page.
bool spells(const char* text, const Spelling& known) noexcept {
  const std::string& bytes = known.text;
  std::size_t from = 0;
  if (wordReadable(text)) {
    if (!headSpells(text, known)) return false;
    if (known.whole) return true;  // the zero was among the bytes compared
    from = 8;
  }
  for (std::size_t i = from; i < bytes.size(); ++i) {
    if (text[i] != bytes[i]) return false;
  }
  return text[bytes.size()] == '\0';
}

}  // namespace

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(fold(static_cast<unsigned char>(ch)));
  return out;
}

const detail::SymbolRep* interned(std::string_view name) {
  return findInterned(name);
}

bool sameName(std::string_view a, std::string_view b) noexcept {
  return FoldedEqual()(a, b);
}

Symbol::Symbol(std::string_view name) : rep_(intern(name)), id_(rep_->id) {}

namespace {

// A C string the fast path did not find: a long name, one at a page's end, or one the cache does
// not know yet, which it enters so that the next send from that call site finds it.
[[gnu::noinline]] const Spelling* spellingOtherwise(LiteralEntry& e, const char* name) {
  const auto at = reinterpret_cast<std::uintptr_t>(name);
  if ((e.text.load(std::memory_order_acquire) & ~kAtPageEnd) == at) {
    const Spelling* known = e.spelling.load(std::memory_order_relaxed);
    if (spells(name, *known)) return known;
  }
  const Spelling* known = spelling(name);
  e.spelling.store(known, std::memory_order_relaxed);
  e.text.store(wordReadable(name) ? at : at | kAtPageEnd, std::memory_order_release);
  return known;
}

}  // namespace

// The spelling seen after the address is the one stored with it or a later writer's, which the
// word rejects unless it spells the same name.
Symbol Symbol::ofCString(const char* name) {
  LiteralEntry& e = literalEntry(name);
  if (e.text.load(std::memory_order_acquire) == reinterpret_cast<std::uintptr_t>(name)) {
    const Spelling* known = e.spelling.load(std::memory_order_relaxed);
    // The word is readable: the address says so.
    if (known->whole && headSpells(name, *known)) [[likely]]
      return Symbol(known->rep, known->id);
  }
  const Spelling* known = spellingOtherwise(e, name);
  return Symbol(known->rep, known->id);
}

Symbol::Symbol(const detail::SymbolRep* rep) noexcept : rep_(rep), id_(rep->id) {}

std::string_view Symbol::name() const noexcept {
  return rep_->name;
}

}  // namespace core
