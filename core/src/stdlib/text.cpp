// Text operations over Windows-1252 byte strings. Positions are 1-based and count bytes.
//
// Choices beyond the obvious ones:
// - SUBSTR: a start of 0 reads as 1; a negative start counts from the end (-1 is the last
//   byte) and stops at the first byte when it reaches past the front.
// - AT with a start below 1 searches from the front. An empty search text is found nowhere, by
//   AT, RAT and the substring test alike.
// - STRTRAN: a first occurrence below 1 reads as 1; a count of 0 or less replaces nothing.
// - Trims remove blanks (byte 32) only.
// - CHR takes its code modulo 256.
// - PADR, PADL and PADC take strings, numerics (their STR text without leading blanks) and
//   dates (their DTOC text); a text longer than the width keeps its first bytes.
#include <algorithm>
#include <array>
#include <string>

#include <rigprobe/core/convert.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/text.h>
#include "stdlib/argument_checks.h"
#include "stdlib/byte_search.h"

namespace core {

using detail::argumentError;
using detail::isOptionalNumeric;
using detail::isOptionalString;
using detail::textLength;
using detail::wholeNumber;

namespace {

// ---- case mapping ------------------------------------------------------------------------

struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};

  constexpr CaseTables() {
    for (int b = 0; b < 256; ++b) upper[b] = lower[b] = static_cast<unsigned char>(b);
    for (int b = 'a'; b <= 'z'; ++b) pair(b - 32, b);
    // Accented letters: the capitals 0xC0-0xDE sit 0x20 below their small letters, except
    // the multiplication and division signs. The sharp s (0xDF) has no single-byte capital.
    for (int b = 0xE0; b <= 0xFE; ++b)
      if (b != 0xF7) pair(b - 0x20, b);
    pair(0x8A, 0x9A);  // S caron
    pair(0x8C, 0x9C);  // OE
    pair(0x8E, 0x9E);  // Z caron
    pair(0x9F, 0xFF);  // Y diaeresis
  }
  constexpr void pair(int capital, int small) {
    upper[small] = static_cast<unsigned char>(capital);
    lower[capital] = static_cast<unsigned char>(small);
  }
};

constexpr CaseTables kCase;

Value mapBytes(std::string_view text, const std::array<unsigned char, 256>& table) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return Value(std::move(out));
}

// ---- positions ---------------------------------------------------------------------------

// 1-based position of the first occurrence of `pattern` at or after the 0-based `from`; 0 when
// there is none or the pattern is empty.
std::int64_t positionOf(std::string_view pattern, std::string_view text, std::size_t from) {
  if (pattern.empty() || from >= text.size()) return 0;
  const std::size_t at = detail::BytePattern(pattern).findIn(text, from);
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

// ---- padding -----------------------------------------------------------------------------

// Where the fill bytes go.
enum class PadSide { Right, Left, Both };

std::string padSource(const Value& x) {
  if (x.isNumeric()) {
    std::string s = STR(x).string();
    return s.substr(std::min(s.find_first_not_of(' '), s.size()));
  }
  if (x.isDate()) return DTOC(x).string();
  return x.string();
}

Value pad(const char* operation, const Value& x, const Value& n, const Value& cFill, PadSide side) {
  if (!(x.isString() || x.isNumeric() || x.isDate()) || !n.isNumeric() || !isOptionalString(cFill))
    argumentError(operation, {x, n, cFill});
  const std::size_t width = textLength(wholeNumber(n), operation, {x, n, cFill});
  const char fill = cFill.isString() && !cFill.str().empty() ? cFill.str()[0] : ' ';
  std::string text = padSource(x);
  if (text.size() >= width) {
    text.resize(width);
    return Value(std::move(text));
  }
  const std::size_t gap = width - text.size();
  const std::size_t before = side == PadSide::Right ? 0 : side == PadSide::Left ? gap : gap / 2;
  return Value(std::string(before, fill) + text + std::string(gap - before, fill));
}

std::string_view trimmedFront(std::string_view s) {
  return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

std::string_view trimmedBack(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return s.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

}  // namespace

unsigned char upperByte(unsigned char b) noexcept {
  return kCase.upper[b];
}
unsigned char lowerByte(unsigned char b) noexcept {
  return kCase.lower[b];
}

Value UPPER(const Value& c) {
  if (!c.isString()) argumentError("UPPER", {c});
  return mapBytes(c.str(), kCase.upper);
}

Value LOWER(const Value& c) {
  if (!c.isString()) argumentError("LOWER", {c});
  return mapBytes(c.str(), kCase.lower);
}

Value SUBSTR(const Value& c, const Value& n, const Value& nLen) {
  if (!c.isString() || !n.isNumeric() || !isOptionalNumeric(nLen))
    argumentError("SUBSTR", {c, n, nLen});
  const std::string_view s = c.str();
  const auto size = static_cast<std::int64_t>(s.size());
  std::int64_t start = wholeNumber(n);
  if (start < 0) start = std::max<std::int64_t>(size + start + 1, 1);
  start = std::max<std::int64_t>(start, 1);
  if (start > size) return Value("");
  const std::int64_t rest = size - start + 1;
  const std::int64_t count =
      nLen.isNil() ? rest : std::clamp<std::int64_t>(wholeNumber(nLen), 0, rest);
  return Value(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

Value LEFT(const Value& c, const Value& n) {
  if (!c.isString() || !n.isNumeric()) argumentError("LEFT", {c, n});
  const std::string_view s = c.str();
  const auto count =
      std::clamp<std::int64_t>(wholeNumber(n), 0, static_cast<std::int64_t>(s.size()));
  return Value(s.substr(0, static_cast<std::size_t>(count)));
}

Value RIGHT(const Value& c, const Value& n) {
  if (!c.isString() || !n.isNumeric()) argumentError("RIGHT", {c, n});
  const std::string_view s = c.str();
  const auto count =
      std::clamp<std::int64_t>(wholeNumber(n), 0, static_cast<std::int64_t>(s.size()));
  return Value(s.substr(s.size() - static_cast<std::size_t>(count)));
}

Value AT(const Value& cSub, const Value& c, const Value& nStart) {
  if (!cSub.isString() || !c.isString() || !isOptionalNumeric(nStart))
    argumentError("AT", {cSub, c, nStart});
  const std::int64_t start = nStart.isNil() ? 1 : std::max<std::int64_t>(wholeNumber(nStart), 1);
  const std::string_view s = c.str();
  if (start > static_cast<std::int64_t>(s.size())) return Value(0);
  return Value(positionOf(cSub.str(), s, static_cast<std::size_t>(start - 1)));
}

Value RAT(const Value& cSub, const Value& c) {
  if (!cSub.isString() || !c.isString()) argumentError("RAT", {cSub, c});
  const std::string_view pattern = cSub.str();
  if (pattern.empty()) return Value(0);
  const std::size_t at = c.str().rfind(pattern);
  return Value(at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1);
}

bool CONTAINS(const Value& x, const Value& c) {
  if (!x.isString() || !c.isString()) argumentError("$", {x, c});
  return positionOf(x.str(), c.str(), 0) > 0;
}

Value STRTRAN(const Value& c, const Value& cSearch, const Value& cReplace, const Value& nStart,
              const Value& nCount) {
  if (!c.isString() || !cSearch.isString() || !isOptionalString(cReplace) ||
      !isOptionalNumeric(nStart) || !isOptionalNumeric(nCount))
    argumentError("STRTRAN", {c, cSearch, cReplace, nStart, nCount});
  const std::string_view text = c.str();
  const std::string_view search = cSearch.str();
  const std::string_view replacement = cReplace.isNil() ? std::string_view() : cReplace.str();
  const std::int64_t first = nStart.isNil() ? 1 : std::max<std::int64_t>(wholeNumber(nStart), 1);
  std::int64_t left =
      nCount.isNil() ? std::numeric_limits<std::int64_t>::max() : wholeNumber(nCount);
  if (search.empty() || left <= 0) return c;

  const detail::BytePattern pattern(search);
  std::string out;
  std::size_t copied = 0;  // text before this offset is already in out
  std::int64_t occurrence = 0;
  for (std::size_t at = pattern.findIn(text, 0); at != std::string_view::npos && left > 0;
       at = pattern.findIn(text, at + search.size())) {
    if (++occurrence < first) continue;
    out.append(text.substr(copied, at - copied)).append(replacement);
    copied = at + search.size();
    --left;
  }
  if (copied == 0) return c;  // nothing replaced
  out.append(text.substr(copied));
  return Value(std::move(out));
}

Value ALLTRIM(const Value& c) {
  if (!c.isString()) argumentError("ALLTRIM", {c});
  return Value(trimmedBack(trimmedFront(c.str())));
}

Value LTRIM(const Value& c) {
  if (!c.isString()) argumentError("LTRIM", {c});
  return Value(trimmedFront(c.str()));
}

Value TRIM(const Value& c) {
  if (!c.isString()) argumentError("TRIM", {c});
  return Value(trimmedBack(c.str()));
}

Value RTRIM(const Value& c) {
  if (!c.isString()) argumentError("RTRIM", {c});
  return Value(trimmedBack(c.str()));
}

Value SPACE(const Value& n) {
  if (!n.isNumeric()) argumentError("SPACE", {n});
  return Value(std::string(textLength(wholeNumber(n), "SPACE", {n}), ' '));
}

Value REPLICATE(const Value& c, const Value& n) {
  if (!c.isString() || !n.isNumeric()) argumentError("REPLICATE", {c, n});
  const std::string_view unit = c.str();
  const std::int64_t times = std::max<std::int64_t>(wholeNumber(n), 0);
  if (unit.empty() || times == 0) return Value("");
  const std::int64_t total = times > detail::kMaxTextLength / static_cast<std::int64_t>(unit.size())
                                 ? detail::kMaxTextLength + 1
                                 : times * static_cast<std::int64_t>(unit.size());
  std::string out;
  out.reserve(textLength(total, "REPLICATE", {c, n}));
  for (std::int64_t i = 0; i < times; ++i) out.append(unit);
  return Value(std::move(out));
}

Value CHR(const Value& n) {
  if (!n.isNumeric()) argumentError("CHR", {n});
  return Value(std::string(1, static_cast<char>(wholeNumber(n) & 0xFF)));
}

Value ASC(const Value& c) {
  if (!c.isString()) argumentError("ASC", {c});
  const std::string_view s = c.str();
  return Value(s.empty() ? 0 : static_cast<int>(static_cast<unsigned char>(s[0])));
}

Value PADR(const Value& x, const Value& n, const Value& cFill) {
  return pad("PADR", x, n, cFill, PadSide::Right);
}

Value PADL(const Value& x, const Value& n, const Value& cFill) {
  return pad("PADL", x, n, cFill, PadSide::Left);
}

Value PADC(const Value& x, const Value& n, const Value& cFill) {
  return pad("PADC", x, n, cFill, PadSide::Both);
}

}  // namespace core
