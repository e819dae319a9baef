/*
 * Splits code-block source into tokens one call at a time: next skips blanks, then picks a reader
 * by the first character (digit, dot, quote, name start, anything else). The readers never move
 * pos_ themselves; make moves it past the token it builds, so each call resumes after the last
 * token. A token's text is a view into the source, so the source must outlive its tokens. Every
 * malformed token throws SyntaxError with the offset where that token starts.
 */
#include "compiler/lexer.h"

#include <array>
#include <charconv>
#include <system_error>

namespace core::blockc {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isNameChar(char c) {
  return isNameStart(c) || isDigit(c);
}

struct DotWord {
  std::string_view word;
  Tok kind;
};
// The word between the dots is upper-cased before this lookup, so ".t.", ".Y." and ".And." all
// match; anything else raises "unknown operator".
constexpr std::array<DotWord, 7> kDotWords{{{"T", Tok::True},
                                            {"Y", Tok::True},
                                            {"F", Tok::False},
                                            {"N", Tok::False},
                                            {"AND", Tok::And},
                                            {"OR", Tok::Or},
                                            {"NOT", Tok::Not}}};

// Operators, longer spellings before their prefixes so that ":=" wins over ":" and "**=" over "**".
struct Spelling {
  std::string_view text;
  Tok kind;
};
constexpr std::array<Spelling, 37> kSpellings{{
    {"**=", Tok::PowerAssign}, {":=", Tok::Assign},
    {":", Tok::Colon},         {"+=", Tok::PlusAssign},
    {"-=", Tok::MinusAssign},  {"*=", Tok::StarAssign},
    {"/=", Tok::SlashAssign},  {"%=", Tok::PercentAssign},
    {"^=", Tok::PowerAssign},  {"++", Tok::Increment},
    {"--", Tok::Decrement},    {"**", Tok::Power},
    {"==", Tok::ExactEqual},   {"!=", Tok::NotEqual},
    {"<>", Tok::NotEqual},     {"<=", Tok::LessEqual},
    {">=", Tok::GreaterEqual}, {"+", Tok::Plus},
    {"-", Tok::Minus},         {"*", Tok::Star},
    {"/", Tok::Slash},         {"%", Tok::Percent},
    {"^", Tok::Power},         {"=", Tok::Equal},
    {"#", Tok::NotEqual},      {"<", Tok::Less},
    {">", Tok::Greater},       {"$", Tok::Dollar},
    {"!", Tok::Not},           {"(", Tok::LParen},
    {")", Tok::RParen},        {"[", Tok::LBracket},
    {"]", Tok::RBracket},      {"{", Tok::LBrace},
    {"}", Tok::RBrace},        {",", Tok::Comma},
    {"|", Tok::Pipe},
}};

}  // namespace

// Only ASCII a to z change; every other byte, including non-ASCII ones, is copied as is.
std::string upperName(std::string_view name) {
  std::string s(name);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// For End, start equals end, so the token's text is empty and pos_ stays at the end of the source.
Token Lexer::make(Tok kind, std::size_t start, std::size_t end) {
  pos_ = end;
  Token t;
  t.kind = kind;
  t.pos = start;
  t.text = src_.substr(start, end - start);
  return t;
}

void Lexer::skipBlanks() {
  while (pos_ < src_.size()) {
    char c = src_[pos_];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
    ++pos_;
  }
}

Token Lexer::next() {
  skipBlanks();
  if (pos_ >= src_.size()) return make(Tok::End, pos_, pos_);
  char c = src_[pos_];
  if (isDigit(c)) return number();
  // A dot followed by a digit starts a number, so ".5" is the floating 0.5; any other dot must
  // open a dotted word.
  if (c == '.') return pos_ + 1 < src_.size() && isDigit(src_[pos_ + 1]) ? number() : dotWord();
  if (c == '"' || c == '\'') return string(c);
  if (isNameStart(c)) return identifier();
  return symbol();
}

// One rule for every form of literal, decimal or hexadecimal: an integral literal that fits in
// 64 bits is integral, a larger one is the nearest floating value whatever its length, and one
// beyond the floating range is refused. Fractions are floating.
Token Lexer::number() {
  const std::size_t start = pos_;
  // The prefix counts only when a hex digit follows it, so "0x" alone lexes as the integer 0
  // followed by the name x.
  const bool hex = at(start, '0') && (at(start + 1, 'x') || at(start + 1, 'X')) &&
                   start + 2 < src_.size() && isHexDigit(src_[start + 2]);
  const std::size_t digits = hex ? start + 2 : start;
  std::size_t end = digits;
  while (end < src_.size() && (hex ? isHexDigit(src_[end]) : isDigit(src_[end]))) ++end;
  // The dot joins the number only with a digit after it, so "1." gives the integer 1 and leaves
  // the dot to the next call; hexadecimal literals never take a fraction.
  const bool floating = !hex && end + 1 < src_.size() && src_[end] == '.' && isDigit(src_[end + 1]);
  if (floating) {
    ++end;
    while (end < src_.size() && isDigit(src_[end])) ++end;
  }
  const char* first = src_.data() + digits;
  const char* last = src_.data() + end;
  Token t = make(Tok::Number, start, end);
  std::int64_t n = 0;
  // An integral literal that overflows int64_t makes from_chars fail with a range error, so it
  // falls through to the double parse: "99999999999999999999" becomes the nearest double. For
  // hexadecimal, first already points past "0x", which the hex double parse expects.
  if (!floating && std::from_chars(first, last, n, hex ? 16 : 10).ec == std::errc()) {
    t.value = Value(n);
    return t;
  }
  double d = 0;
  auto r = std::from_chars(first, last, d, hex ? std::chars_format::hex : std::chars_format::fixed);
  // Reached only when the double parse fails too, which for digits alone means the value is beyond
  // the double range.
  if (r.ec != std::errc()) throw SyntaxError{start, "number too large"};
  t.value = Value(d);
  return t;
}

Token Lexer::string(char quote) {
  std::size_t start = pos_;
  // There are no escapes: the string ends at the next quote of the same kind, so "it's" holds an
  // apostrophe, but a double quote cannot appear inside a double-quoted string.
  std::size_t close = src_.find(quote, start + 1);
  if (close == std::string_view::npos) throw SyntaxError{start, "unterminated string"};
  Token t = make(Tok::String, start, close + 1);
  t.value = Value(src_.substr(start + 1, close - start - 1));
  return t;
}

Token Lexer::identifier() {
  std::size_t end = pos_;
  while (end < src_.size() && isNameChar(src_[end])) ++end;
  return make(Tok::Ident, pos_, end);
}

Token Lexer::dotWord() {
  std::size_t start = pos_;
  std::size_t end = start + 1;
  while (end < src_.size() && isNameStart(src_[end])) ++end;
  // Only letters may come between the dots, and the token spans both dots, so ".AND." yields one
  // And token six bytes long; ".x" with no closing dot raises.
  if (at(end, '.')) {
    std::string word = upperName(src_.substr(start + 1, end - start - 1));
    for (const DotWord& w : kDotWords) {
      if (w.word == word) return make(w.kind, start, end + 1);
    }
  }
  throw SyntaxError{start, "unknown operator"};
}

Token Lexer::symbol() {
  std::string_view rest = src_.substr(pos_);
  for (const Spelling& s : kSpellings) {
    // kSpellings is searched in order and the first prefix match wins; a character that starts no
    // spelling raises "unexpected character".
    if (rest.starts_with(s.text)) return make(s.kind, pos_, pos_ + s.text.size());
  }
  throw SyntaxError{pos_, "unexpected character"};
}

}  // namespace core::blockc
