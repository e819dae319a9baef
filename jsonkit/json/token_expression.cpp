// A hand-written scanner that finds the matches of the token expression.
//
// At each offset the expression's alternatives are told apart by the first byte, so the scanner
// tries only the one that byte can begin, with the expression's rules:
// - the words false, true and null in any letter case (ASCII letters only), no boundary needed;
// - a bracket;
// - a number: a word boundary before its first digit (a minus stands outside it), then the
//   longest integral part, fraction and exponent; a number that a word byte ([A-Za-z0-9_])
//   follows gives back its exponent, then its fraction, until a boundary follows, or fails;
// - a string literal: the letter case is ignored in escapes too (\B, \U00e9 are escapes), TAB
//   may stand raw. A literal that does not close fails; since only an escaped quotation mark can
//   stand inside it, every quotation mark that the failed attempt ran over would fail at the
//   same place, so those are not tried again. This keeps the scan linear where the expression,
//   backtracking, tries every quotation mark of an unclosed run of \" to the end of the text.
#include "token_expression.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>


#include <rigprobe/core/activation.h>

namespace jsonkit::tokens {

const std::string_view kPattern =
    R"re((?:false|true|null|[\{\}\[\]]|(?:-?\b(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?\b)|(?:"(?:[^\0-\x08\x0a-\x1f"\\]|\\(?:["/\\bfnrt]|u[0-9A-Fa-f]{4}))*")))re";

namespace {

enum ByteClass : std::uint8_t {
  kNone = 0,
  kWord = 1,         // [A-Za-z0-9_]: the bytes a word boundary tells from the others
  kDigit = 2,        // [0-9]
  kHex = 4,          // [0-9A-Fa-f]
  kStringPlain = 8,  // stands as it is inside a string literal
  kTokenStart = 16,  // can begin a match
};

constexpr std::array<std::uint8_t, 256> makeClasses() {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    const bool digit = b >= '0' && b <= '9';
    const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    std::uint8_t c = kNone;
    if (digit || letter || b == '_') c |= kWord;
    if (digit) c |= kDigit;
    if (digit || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F')) c |= kHex;
    if ((b == '\t' || b >= 0x20) && b != '"' && b != '\\') c |= kStringPlain;
    t[static_cast<std::size_t>(b)] = c;
  }
  for (const char c : std::string_view("fFtTnN{}[]-0123456789\"")) {
    t[static_cast<unsigned char>(c)] |= kTokenStart;
  }
  return t;
}
constexpr std::array<std::uint8_t, 256> kClasses = makeClasses();

// For each byte after a reverse solidus, in any letter case: the length of the escape it begins
// (6 for \\u, whose four digits are still to be checked), or 0.
constexpr std::array<std::uint8_t, 256> makeEscapeLengths() {
  std::array<std::uint8_t, 256> t{};
  for (const char c : std::string_view("\"/\\bfnrtBFNRT")) t[static_cast<unsigned char>(c)] = 2;
  t['u'] = t['U'] = 6;
  return t;
}
constexpr std::array<std::uint8_t, 256> kEscapeLength = makeEscapeLengths();

bool is(char c, ByteClass cls) noexcept {
  return (kClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

char lower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

// The first byte from at on that can begin a match. Indented documents are mostly blanks, so
// runs of blanks are passed eight at a time.
std::size_t tokenStart(std::string_view text, std::size_t at) noexcept {
  constexpr std::uint64_t kBlanks = 0x2020202020202020;
  while (at < text.size()) {
    if (at + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, 8);
      const std::uint64_t others = word ^ kBlanks;  // nonzero bytes: not a blank
      if (others == 0) {
        at += 8;
        continue;
      }
      const int bits = std::endian::native == std::endian::little ? std::countr_zero(others)
                                                                  : std::countl_zero(others);
      at += static_cast<std::size_t>(bits / 8);
    }
    if (is(text[at], kTokenStart)) return at;
    ++at;
  }
  return at;
}

// The end of the lower-case word at, in any letter case, or kNoMatch.
std::size_t wordEnd(std::string_view text, std::size_t at, std::string_view word) noexcept {
  if (text.size() - at < word.size()) return kNoMatch;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(text[at + i]) != word[i]) return kNoMatch;
  }
  return at + word.size();
}

std::size_t digitsEnd(std::string_view text, std::size_t at) noexcept {
  while (at < text.size() && is(text[at], kDigit)) ++at;
  return at;
}

// The end of the number at (a minus or a digit), or kNoMatch.
std::size_t numberEnd(std::string_view text, std::size_t at) noexcept {
  std::size_t i = at;
  if (text[i] == '-') {
    ++i;
  } else if (i > 0 && is(text[i - 1], kWord)) {
    return kNoMatch;  // no word boundary before the first digit
  }
  if (i >= text.size() || !is(text[i], kDigit)) return kNoMatch;
  const std::size_t whole = text[i] == '0' ? i + 1 : digitsEnd(text, i + 1);
  std::size_t end = whole;
  std::size_t fraction = kNoMatch;
  if (end + 1 < text.size() && text[end] == '.' && is(text[end + 1], kDigit)) {
    fraction = end = digitsEnd(text, end + 2);
  }
  std::size_t exponent = kNoMatch;
  if (end < text.size() && lower(text[end]) == 'e') {
    std::size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && is(text[e], kDigit)) exponent = digitsEnd(text, e + 1);
  }
  // The longest form first; a shorter one only by giving back the exponent, then the fraction.
  for (const std::size_t candidate : {exponent, fraction, whole}) {
    if (candidate == kNoMatch) continue;
    if (candidate == text.size() || !is(text[candidate], kWord)) return candidate;
  }
  return kNoMatch;
}

// Where the string literal that begins with the quotation mark at stops: just past its closing
// quotation mark (closed true), or at the byte that ends it unclosed (closed false). After each
// escape the plain run that follows is passed as a whole again.
std::size_t stringEnd(std::string_view text, std::size_t at, bool& closed,
                      bool* escaped = nullptr) noexcept {
  const std::size_t n = text.size();
  std::size_t i = plainRun(text, at + 1);
  while (i < n) {
    if (text[i] == '\t') {
      i = plainRun(text, i + 1);
      continue;
    }
    if (text[i] == '"') {
      closed = true;
      return i + 1;
    }
    if (text[i] != '\\' || i + 1 >= n) break;  // a control byte, or a reverse solidus at the end
    if (escaped) *escaped = true;
    const std::uint8_t length = kEscapeLength[static_cast<unsigned char>(text[i + 1])];
    if (length == 2 || (length == 6 && n - i >= 6 && is(text[i + 2], kHex) &&
                        is(text[i + 3], kHex) && is(text[i + 4], kHex) && is(text[i + 5], kHex))) {
      i += length;
    } else {
      break;
    }
    // Escapes mostly follow each other (text in another script), or a plain run follows.
    if (i < n && text[i] != '\\') i = plainRun(text, i);
  }
  closed = false;
  return i;
}

}  // namespace

bool Cursor::next(Span& token) noexcept {
  for (;; ++start_) {
    start_ = tokenStart(text_, start_);
    if (start_ >= text_.size()) return false;
    const std::size_t at = start_;
    std::size_t end = kNoMatch;
    switch (lower(text_[at])) {
      case 'f':
        end = wordEnd(text_, at, "false");
        break;
      case 't':
        end = wordEnd(text_, at, "true");
        break;
      case 'n':
        end = wordEnd(text_, at, "null");
        break;
      case '{':
      case '}':
      case '[':
      case ']':
        end = at + 1;
        break;
      case '"':
        if (at >= unclosedUntil_) {
          bool closed = false;
          const std::size_t stop = stringEnd(text_, at, closed);
          if (closed) {
            end = stop;
          } else {
            unclosedUntil_ = stop;
          }
        }
        break;
      default:  // a minus or a digit
        end = numberEnd(text_, at);
        break;
    }
    if (end != kNoMatch) {
      token = Span{at, end - at};
      start_ = end;
      return true;
    }
  }
}

std::size_t literalEndFrom(std::string_view text, std::size_t at, bool& escaped) noexcept {
  bool closed = false;
  escaped = false;
  const std::size_t end = stringEnd(text, at, closed, &escaped);
  return closed ? end : 0;
}

std::vector<Span> tokenize(std::string_view text) {
  core::Activation act("JSON_TOKENIZE_STRING");
  Cursor cursor(text);
  std::vector<Span> spans;
  for (Span s{}; cursor.next(s);) spans.push_back(s);
  return spans;
}

}  // namespace jsonkit::tokens
