// Tokens of the code-block language, read one at a time from the source text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <rigprobe/core/value.h>

namespace core::blockc {

// A mistake in the source text: where (0-based byte offset) and what. Turned into the
// ErrorObject by compileBlock once, at the top.
struct SyntaxError {
  std::size_t pos;
  std::string what;
};

enum class Tok : std::uint8_t {
  End,
  Number,  // value holds the integral or floating numeric
  String,  // value holds the text between the quotes
  Ident,   // text holds the name as written
  True,
  False,
  And,
  Or,
  Not,  // .NOT. and !
  Plus,
  Minus,
  Star,
  Slash,
  Percent,
  Power,  // ** and ^
  Equal,  // =
  ExactEqual,
  NotEqual,  // != <> #
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Dollar,
  Assign,  // :=
  PlusAssign,
  MinusAssign,
  StarAssign,
  SlashAssign,
  PercentAssign,
  PowerAssign,
  Increment,
  Decrement,
  LParen,
  RParen,
  LBracket,
  RBracket,
  LBrace,
  RBrace,
  Comma,
  Pipe,
  Colon,
};

struct Token {
  Tok kind = Tok::End;
  std::size_t pos = 0;    // offset of the first byte
  std::string_view text;  // the bytes of the token as written
  Value value;            // literal value of Number and String tokens
};

class Lexer {
 public:
  explicit Lexer(std::string_view src) : src_(src) {}
  Token next();

 private:
  void skipBlanks();
  Token number();
  Token string(char quote);
  Token identifier();
  Token dotWord();
  Token symbol();
  Token make(Tok kind, std::size_t start, std::size_t end);
  bool at(std::size_t i, char c) const { return i < src_.size() && src_[i] == c; }

  std::string_view src_;
  std::size_t pos_ = 0;
};

// ASCII upper case of a name; names of the language are compared without regard to case.
std::string upperName(std::string_view name);

}  // namespace core::blockc
