// Escaping and unescaping of JSON string bodies over Windows-1252 bytes.
#include "string_literal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <optional>

#include <rigprobe/jsonkit/json.h>
#include "core_internal/codepage.h"

namespace jsonkit::literal {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The two-character escapes both ways: the character after the reverse solidus and the byte
// the two stand for. A reader also takes "\/" for a solidus, which a writer leaves as it is.
struct ShortEscape {
  char letter;
  char byte;
};
constexpr ShortEscape kShortEscapes[] = {{'"', '"'},  {'\\', '\\'}, {'b', '\b'}, {'f', '\f'},
                                         {'n', '\n'}, {'r', '\r'},  {'t', '\t'}};

// For each byte: 0 when it is written as it is, otherwise the character after the reverse
// solidus ('u' for a \u escape).
constexpr std::array<char, 256> makeEscapeTable() {
  std::array<char, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = (b < 0x20 || b >= 0x80) ? 'u' : 0;
  for (const ShortEscape& e : kShortEscapes) t[static_cast<unsigned char>(e.byte)] = e.letter;
  return t;
}
constexpr std::array<char, 256> kEscape = makeEscapeTable();

// For each byte: its value as a hexadecimal digit, or 0x100 when it is none.
constexpr std::array<std::uint16_t, 256> makeHexValues() {
  std::array<std::uint16_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    t[b] = b >= '0' && b <= '9'   ? b - '0'
           : b >= 'a' && b <= 'f' ? b - 'a' + 10
           : b >= 'A' && b <= 'F' ? b - 'A' + 10
                                  : 0x100;
  }
  return t;
}
constexpr std::array<std::uint16_t, 256> kHexValue = makeHexValues();

// The four hexadecimal digits at text[pos], or nothing.
[[gnu::always_inline]] inline std::optional<std::uint32_t> hex4(std::string_view text,
                                                                std::size_t pos) noexcept {
  if (pos + 4 > text.size()) return std::nullopt;
  const auto digit = [&](std::size_t i) -> std::uint32_t {
    return kHexValue[static_cast<unsigned char>(text[pos + i])];
  };
  const std::uint32_t d0 = digit(0), d1 = digit(1), d2 = digit(2), d3 = digit(3);
  if ((d0 | d1 | d2 | d3) & 0x100) return std::nullopt;
  return d0 << 12 | d1 << 8 | d2 << 4 | d3;
}

// For each byte that may follow a reverse solidus: the byte the two stand for, or 0.
constexpr std::array<char, 256> makeSimpleEscapes() {
  std::array<char, 256> t{};
  for (const ShortEscape& e : kShortEscapes) t[static_cast<unsigned char>(e.letter)] = e.byte;
  t['/'] = '/';
  return t;
}
constexpr std::array<char, 256> kSimpleEscape = makeSimpleEscapes();

// Decodes the \u escape at body[pos] (pointing at the reverse solidus) into *out and returns the
// length consumed, or 0 when it is not a valid escape. A surrogate pair is one character.
[[gnu::always_inline]] inline std::size_t decodeUnicodeEscape(std::string_view body,
                                                              std::size_t pos, char* out) noexcept {
  const auto cp = hex4(body, pos + 2);
  if (!cp) return 0;
  std::size_t used = 6;
  if (*cp >= 0xD800 && *cp < 0xDC00 && body.substr(pos + 6, 2) == "\\u") {
    const auto low = hex4(body, pos + 8);
    if (low && *low >= 0xDC00 && *low < 0xE000) used = 12;
  }
  if (used == 12) {
    *out = kReplacementByte;
  } else if (*cp < 0x80 || (*cp >= 0xA0 && *cp <= 0xFF)) {
    *out = static_cast<char>(*cp);  // where the code page is Latin-1
  } else {
    const auto byte = core::codepage::fromUnicode(*cp);
    *out = byte ? static_cast<char>(*byte) : kReplacementByte;
  }
  return used;
}

}  // namespace

namespace {

// The written form of every byte: itself, a two-character escape or a \u escape. Filled once,
// so that writing a string costs a table look-up per byte.
struct EscapedByte {
  char text[6];
  std::uint8_t size;
};

std::array<EscapedByte, 256> makeEscapedBytes() {
  std::array<EscapedByte, 256> t{};
  for (int b = 0; b < 256; ++b) {
    EscapedByte& e = t[static_cast<std::size_t>(b)];
    const char esc = kEscape[static_cast<std::size_t>(b)];
    if (esc == 0) {
      e = {{static_cast<char>(b)}, 1};
    } else if (esc != 'u') {
      e = {{'\\', esc}, 2};
    } else {
      const std::uint16_t cp = core::codepage::toUnicode(static_cast<unsigned char>(b));
      e = {{'\\', 'u', kHex[cp >> 12], kHex[(cp >> 8) & 15], kHex[(cp >> 4) & 15], kHex[cp & 15]},
           6};
    }
  }
  return t;
}

const std::array<EscapedByte, 256>& escapedBytes() {
  static const std::array<EscapedByte, 256> table = makeEscapedBytes();
  return table;
}

}  // namespace

// From the first byte to escape on, the text is written in one pass, block by block: room for the
// most a block can become (six bytes for each of its bytes), then sixteen bytes at a time up to the
// next byte to escape, and each byte as its written form (itself, or an escape written as six bytes
// into that room). Blocks keep the room asked for beyond the text's need small, since the string
// keeps it.
void appendQuotedFrom(core::TextBuffer& out, std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  constexpr std::size_t kRoom = sizeof(EscapedByte::text);
  constexpr std::size_t kBlock = 4096;
  const std::array<EscapedByte, 256>& kEscapedBytes = escapedBytes();
  char* p = out.room(i + 1);
  p[0] = '"';
  core::TextBuffer::copy(p + 1, text.data(), i);
  out.commit(i + 1);
  while (i < n) {
    const std::size_t end = std::min(n, i + kBlock);
    char* const start = out.room(kRoom * (end - i));
    p = start;
    while (i < end) {
#if defined(__SSE2__)
      // Sixteen bytes are copied as they stand before their first byte to escape is known:
      // the room holds kRoom bytes for each byte still to come, at least sixteen from here.
      if (end - i >= 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), w);
        const unsigned mask = escapeMask(w);
        const std::size_t plain = mask ? static_cast<std::size_t>(std::countr_zero(mask)) : 16;
        i += plain;
        p += plain;
        if (plain == 16) continue;
      }
#endif
      // The byte at i, and the escapes right after it: they mostly follow each other (text in
      // another script).
      do {
        const EscapedByte& e = kEscapedBytes[static_cast<unsigned char>(text[i])];
        std::memcpy(p, e.text, kRoom);
        p += e.size;
        ++i;
      } while (i < end && kEscapedBytes[static_cast<unsigned char>(text[i])].size > 1);
    }
    out.commit(static_cast<std::size_t>(p - start));
  }
  out.put('"');
}

// The bytes before the first reverse solidus of [p, end) copied to out, sixteen at a time: out
// never runs ahead of p, so each sixteen written fall within the room for body.size () bytes.
// Returns the reverse solidus found, or end; out moves past what was copied.
[[gnu::always_inline]] inline const char* copyPlain(const char* p, const char* end,
                                                    char*& out) noexcept {
#if defined(__SSE2__)
  const __m128i slash = _mm_set1_epi8('\\');
  for (; end - p >= 16; p += 16, out += 16) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), w);
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, slash)))) {
      const int k = std::countr_zero(mask);
      out += k;
      return p + k;
    }
  }
#endif
  while (p < end && *p != '\\') *out++ = *p++;
  return p;
}

namespace {

// The bytes before the first reverse solidus, quotation mark or control byte of [p, end) copied to
// out, sixteen at a time, as copyPlain does; a TAB, which the token scanner takes as plain, is
// copied too. Returns the byte it stopped at, or end.
[[gnu::always_inline]] inline const char* copyScannerPlain(const char* p, const char* end,
                                                           char*& out) noexcept {
  for (;;) {
#if defined(__SSE2__)
    const __m128i slash = _mm_set1_epi8('\\');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i control = _mm_set1_epi8(0x1F);
    for (; end - p >= 16; p += 16, out += 16) {
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), w);
      const __m128i special =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(w, quote), _mm_cmpeq_epi8(w, slash)),
                       _mm_cmpeq_epi8(_mm_min_epu8(w, control), w));  // unsigned w <= 0x1F
      if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special))) {
        const int k = std::countr_zero(mask);
        out += k;
        p += k;
        break;
      }
    }
#endif
    while (p < end && *p != '\\' && *p != '"' && static_cast<unsigned char>(*p) >= 0x20) {
      *out++ = *p++;
    }
    if (p == end || *p != '\t') return p;
    *out++ = *p++;
  }
}

// decodeBody, or, kStrict, the same for a body the token scanner matches as a whole: npos when
// it holds an escape that is none, a quotation mark or a control byte but TAB.
template <bool kStrict>
std::size_t decode(std::string_view body, char* out) noexcept {
  char* const start = out;
  const char* const first = body.data();
  const char* const end = first + body.size();
  const auto copyRun = [&](const char* p) {
    return kStrict ? copyScannerPlain(p, end, out) : copyPlain(p, end, out);
  };
  const char* p = copyRun(first);
  while (p < end) {  // at a reverse solidus (or, kStrict, at what the scanner would stop at)
    if (kStrict && *p != '\\') return static_cast<std::size_t>(-1);
    const char next = end - p >= 2 ? p[1] : '\0';
    std::size_t used = 0;
    if (const char c = kSimpleEscape[static_cast<unsigned char>(next)]) {
      *out = c;
      used = 2;
    } else if (next == 'u') {
      used = decodeUnicodeEscape(body, static_cast<std::size_t>(p - first), out);
    }
    if (used == 0) {
      if (kStrict) return static_cast<std::size_t>(-1);
      *out = '\\';  // not a valid escape: the reverse solidus stays a plain byte
      used = 1;
    }
    ++out;
    p += used;
    // Escapes mostly follow each other (text in another script), or a plain run follows.
    if (p < end && *p != '\\') p = copyRun(p);
  }
  return static_cast<std::size_t>(out - start);
}

// The value of body decoded by decodeBody (or decodeStrict, which may fail): in room of the
// thread's (on the stack when short), copied once into the value at its decoded size.
template <bool kStrict>
std::optional<core::Value> decodedBodyValue(std::string_view body) {
  constexpr std::size_t kOnStack = 512;
  constexpr std::size_t kFailed = static_cast<std::size_t>(-1);
  if (body.size() <= kOnStack) {
    char room[kOnStack];
    const std::size_t n = decode<kStrict>(body, room);
    if (n == kFailed) return std::nullopt;
    return core::Value(std::string_view(room, n));
  }
  constexpr std::size_t kKept = std::size_t{1} << 20;  // larger bodies get room of their own
  thread_local std::unique_ptr<char[]> kept;
  std::unique_ptr<char[]> own;
  char* room = nullptr;
  if (body.size() > kKept) {
    own.reset(new char[body.size()]);
    room = own.get();
  } else {
    if (!kept) kept.reset(new char[kKept]);
    room = kept.get();
  }
  const std::size_t n = decode<kStrict>(body, room);
  if (n == kFailed) return std::nullopt;
  // A long text into a string of exactly its size, which the value keeps (the value heap's size
  // classes would round it up).
  return core::Value(std::string(room, n));
}

}  // namespace

std::size_t decodeBody(std::string_view body, char* out) noexcept {
  return decode<false>(body, out);
}

std::string_view bodyOf(std::string_view literal) noexcept {
  if (!literal.empty() && literal.front() == '"') literal.remove_prefix(1);
  if (!literal.empty() && literal.back() == '"') literal.remove_suffix(1);
  return literal;
}

std::string decode(std::string_view literal) {
  const std::string_view body = bodyOf(literal);
  std::string out(body.size(), '\0');
  out.resize(decodeBody(body, out.data()));
  return out;
}

core::Value decodedValue(std::string_view literal) {
  const std::string_view body = bodyOf(literal);
  if (std::memchr(body.data(), '\\', body.size()) == nullptr) return core::Value(body);
  return escapedValue(body);
}

// Decoding never lengthens: a body is decoded into room of the thread's and copied once.
core::Value escapedValue(std::string_view body) {
  return *decodedBodyValue<false>(body);
}

std::optional<core::Value> scannedEscapedValue(std::string_view body) {
  return decodedBodyValue<true>(body);
}

}  // namespace jsonkit::literal
