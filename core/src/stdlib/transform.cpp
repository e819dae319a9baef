// TRANSFORM: the text of a value shaped by a picture.
//
// A picture is an optional function part, "@" and function letters up to the first blank, and a
// template: the rest after that blank, or the whole picture when it does not start with "@".
// Function letters are read without regard to case; letters without a meaning are ignored.
// A NIL picture is the empty one.
//
// Numbers. In the template "9" and "#" are digit positions, the first "." is the decimal point
// and "," a thousands separator that shows only after a digit (a blank otherwise); every other
// character stands for itself. The value is rounded half away from zero to the digit positions
// after the point, and its digits are right-aligned in those before it, the minus sign taking one
// of them. When they do not fit, every digit position and separator shows "*". Without a
// template the number is written as STR writes it.
//   @B  left-aligns: the leading blanks move to the end.
//   @Z  writes zero as blanks.
//   @(  writes a negative number in parentheses instead of with a minus sign: " (12)".
//   @C  appends " CR" to a number above zero.
//   @X  appends " DB" to a number below zero, in place of its minus sign.
//
// Text. Each of the template characters 9 # A N X L Y takes the next character of the text, and
// "!" takes it in capitals; the text is padded with blanks or cut to the template. Every other
// template character stands for itself: without @R it takes the place of the text's character
// at its position, with @R it is inserted between the text's characters. Without a template the
// text is written whole.
//   @!  writes the text in capitals.
//   @R  inserts the template's own characters (see above).
//
// Dates are written as their DTOC text, then by the rules for text. Logicals are "T" or "F"; in
// a template each "Y" shows "Y" or "N", each other template character "T" or "F".
// A value of another kind, or a picture that is neither text nor NIL, raises an argument error.
#include <algorithm>
#include <cmath>
#include <string>

#include <rigprobe/core/convert.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/text.h>
#include "stdlib/argument_checks.h"
#include "stdlib/decimal.h"

namespace core {

namespace {

struct Picture {
  std::string functions;    // the function letters in capitals
  std::string_view layout;  // the template

  bool has(char function) const noexcept { return functions.find(function) != std::string::npos; }
};

Picture parsePicture(std::string_view picture) {
  Picture p;
  if (picture.empty() || picture[0] != '@') {
    p.layout = picture;
    return p;
  }
  const std::size_t blank = picture.find(' ');
  for (char c : picture.substr(1, blank == std::string_view::npos ? blank : blank - 1))
    p.functions += static_cast<char>(upperByte(static_cast<unsigned char>(c)));
  if (blank != std::string_view::npos) p.layout = picture.substr(blank + 1);
  return p;
}

bool isDigitPosition(char t) noexcept {
  return t == '9' || t == '#';
}

bool isTextPosition(char t) noexcept {
  return std::string_view("9#ANXLY!").find(t) != std::string_view::npos;
}

std::string capitals(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(upperByte(static_cast<unsigned char>(c)));
  return out;
}

// ---- numbers -------------------------------------------------------------------------------

std::string overflowed(std::string_view layout) {
  std::string out(layout);
  for (char& c : out)
    if (isDigitPosition(c) || c == ',') c = '*';
  return out;
}

std::string numberInLayout(const Value& n, std::string_view layout) {
  if (n.isFloat() && !std::isfinite(n.floatUnchecked())) return overflowed(layout);
  const std::size_t point = std::min(layout.find('.'), layout.size());
  const auto integerPositions =
      std::count_if(layout.begin(), layout.begin() + point, isDigitPosition);
  const auto decimals = std::count_if(layout.begin() + point, layout.end(), isDigitPosition);

  const std::string text = detail::fixedText(n, static_cast<int>(decimals));
  const std::size_t textPoint = std::min(text.find('.'), text.size());
  std::string_view integerDigits = std::string_view(text).substr(0, textPoint);
  if (integerDigits == "0" && integerPositions == 0) integerDigits = {};  // ".50"
  if (static_cast<std::ptrdiff_t>(integerDigits.size()) > integerPositions)
    return overflowed(layout);

  std::string out(layout);
  std::size_t left = integerDigits.size();
  for (std::size_t i = point; i-- > 0;)
    if (isDigitPosition(layout[i])) out[i] = left > 0 ? integerDigits[--left] : ' ';
  bool digitSeen = false;
  for (std::size_t i = 0; i < point; ++i) {
    digitSeen = digitSeen || (out[i] >= '0' && out[i] <= '9');
    if (layout[i] == ',') out[i] = digitSeen ? ',' : ' ';
  }
  std::size_t next = textPoint + 1;
  for (std::size_t i = point; i < layout.size(); ++i)
    if (isDigitPosition(layout[i])) out[i] = text[next++];
  return out;
}

int signOf(const Value& n) noexcept {
  if (n.isInteger()) return (n.intUnchecked() > 0) - (n.intUnchecked() < 0);
  return (n.floatUnchecked() > 0) - (n.floatUnchecked() < 0);
}

std::string numberText(const Value& n, const Picture& p) {
  const int sign = signOf(n);
  const bool unsignedNegative = sign < 0 && (p.has('(') || p.has('X'));
  const Value shown = unsignedNegative ? ABS(n) : n;
  std::string text = p.layout.empty() ? STR(shown).string() : numberInLayout(shown, p.layout);
  if (p.has('Z') && sign == 0) return std::string(text.size(), ' ');
  if (sign < 0 && p.has('(')) {
    text.insert(std::min(text.find_first_not_of(' '), text.size()), "(");
    text += ')';
  }
  if (sign < 0 && p.has('X')) text += " DB";
  if (sign > 0 && p.has('C')) text += " CR";
  if (p.has('B')) {
    const std::size_t blanks = std::min(text.find_first_not_of(' '), text.size());
    text = text.substr(blanks) + std::string(blanks, ' ');
  }
  return text;
}

// ---- text and logicals ---------------------------------------------------------------------

std::string textInLayout(std::string_view s, const Picture& p) {
  const std::string source = p.has('!') ? capitals(s) : std::string(s);
  if (p.layout.empty()) return source;
  std::string out;
  std::size_t next = 0;  // the text's next character
  for (char t : p.layout) {
    if (isTextPosition(t)) {
      const char c = next < source.size() ? source[next] : ' ';
      ++next;
      out += t == '!' ? static_cast<char>(upperByte(static_cast<unsigned char>(c))) : c;
    } else {
      out += t;
      if (!p.has('R')) ++next;
    }
  }
  return out;
}

std::string logicalText(bool b, const Picture& p) {
  if (p.layout.empty()) return b ? "T" : "F";
  std::string out(p.layout);
  for (char& t : out)
    if (t == 'Y')
      t = b ? 'Y' : 'N';
    else if (isTextPosition(t))
      t = b ? 'T' : 'F';
  return out;
}

}  // namespace

Value TRANSFORM(const Value& x, const Value& cPicture) {
  if (!detail::isOptionalString(cPicture)) detail::argumentError("TRANSFORM", {x, cPicture});
  const Picture p = parsePicture(cPicture.isNil() ? std::string_view() : cPicture.str());
  if (x.isNumeric()) return Value(numberText(x, p));
  if (x.isString()) return Value(textInLayout(x.str(), p));
  if (x.isDate()) return Value(textInLayout(DTOC(x).str(), p));
  if (x.isLogical()) return Value(logicalText(x.isTrue(), p));
  detail::argumentError("TRANSFORM", {x, cPicture});
}

}  // namespace core
