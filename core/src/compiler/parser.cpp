// Recursive descent over the block language. Precedence, loosest first: assignment (right to
// left), .OR., .AND., .NOT., comparisons and $, + -, * / %, ** ^, unary + -, prefix ++ --, then
// postfix [ ], :member, :message(), ++ --. A prefix operator may also stand where a tighter
// operand is expected (the right side of a comparison or a sum, after unary minus): it then
// takes its operand at its own level, so "a == .NOT. b > 2" is "a == .NOT. (b > 2)".
#include "compiler/parser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/lexer.h"

namespace core::blockc {

namespace {

// Bounds that keep parsing, evaluating and freeing a tree within a modest stack, whatever text
// arrives: parentheses, blocks and prefix operators nested deeper than this, or a tree taller
// than that (a long chain of binary operators), are refused.
constexpr int kMaxNesting = 200;
constexpr std::size_t kMaxHeight = 1000;

// The parameters of a block literal being parsed, and the blocks around it.
struct Scope {
  Function* fn;
  std::vector<std::string> params;  // upper case
  const Scope* outer;
};

// A reference to a parameter of an enclosing block, linked once all blocks are parsed.
struct OuterRef {
  OuterParam* node;
  std::vector<const Function*> crossed;  // the referring block and those between it and the owner
};

struct Operator {
  Tok tok;
  NodePtr (*make)(std::size_t pos, NodePtr l, NodePtr r);
};

template <BinOp Op>
NodePtr makeBinary(std::size_t pos, NodePtr l, NodePtr r) {
  return binary(pos, Op, std::move(l), std::move(r));
}

// Binary operators by level, loosest first.
constexpr std::size_t kNotLevel = 2;
const std::vector<std::vector<Operator>>& levels() {
  static const std::vector<std::vector<Operator>> table{
      {{Tok::Or, logicalOr}},
      {{Tok::And, logicalAnd}},
      {},  // .NOT.
      {{Tok::Equal, makeBinary<BinOp::Equal>},
       {Tok::ExactEqual, makeBinary<BinOp::ExactEqual>},
       {Tok::NotEqual, makeBinary<BinOp::NotEqual>},
       {Tok::Less, makeBinary<BinOp::Less>},
       {Tok::LessEqual, makeBinary<BinOp::LessEqual>},
       {Tok::Greater, makeBinary<BinOp::Greater>},
       {Tok::GreaterEqual, makeBinary<BinOp::GreaterEqual>},
       {Tok::Dollar, makeBinary<BinOp::Contains>}},
      {{Tok::Plus, makeBinary<BinOp::Add>}, {Tok::Minus, makeBinary<BinOp::Sub>}},
      {{Tok::Star, makeBinary<BinOp::Mul>},
       {Tok::Slash, makeBinary<BinOp::Div>},
       {Tok::Percent, makeBinary<BinOp::Mod>}},
      {{Tok::Power, makeBinary<BinOp::Pow>}},
  };
  return table;
}

// The assignment operators with the binary operator each one applies (none for ":=").
struct AssignOperator {
  Tok tok;
  BinaryFn op;
};

const AssignOperator* assignOperator(Tok tok) {
  static const AssignOperator table[] = {
      {Tok::Assign, nullptr},
      {Tok::PlusAssign, function(BinOp::Add)},
      {Tok::MinusAssign, function(BinOp::Sub)},
      {Tok::StarAssign, function(BinOp::Mul)},
      {Tok::SlashAssign, function(BinOp::Div)},
      {Tok::PercentAssign, function(BinOp::Mod)},
      {Tok::PowerAssign, function(BinOp::Pow)},
  };
  for (const AssignOperator& a : table) {
    if (a.tok == tok) return &a;
  }
  return nullptr;
}

class Parser {
 public:
  Parser(std::string_view text, Program& program) : text_(text), lex_(text), program_(program) {}

  void program() {
    advance();
    if (tok_.kind != Tok::LBrace) fail("code block expected");
    std::size_t open = tok_.pos;
    advance();
    if (tok_.kind != Tok::Pipe) fail("code block expected");
    Function* fn = block(open);
    if (tok_.kind != Tok::End) fail("unexpected text after the code block");
    fn->source = std::string(text_);  // the text as given, blanks around the literal included
    link();
  }

  // The whole text as the body of a block without parameters, its braces not written out.
  void expressions() {
    advance();
    Nesting nesting(*this);
    Function* fn = body({});
    if (tok_.kind != Tok::End) fail("unexpected '" + std::string(tok_.text) + "'");
    fn->source = "{|| " + std::string(text_) + "}";
    link();
  }

 private:
  // ---- tokens ---------------------------------------------------------------------------------
  void advance() { tok_ = lex_.next(); }
  bool accept(Tok kind) {
    if (tok_.kind != kind) return false;
    advance();
    return true;
  }
  void expect(Tok kind, const char* spelling) {
    if (!accept(kind)) fail(std::string("'") + spelling + "' expected");
  }
  [[noreturn]] void fail(std::string what) const { throw SyntaxError{tok_.pos, std::move(what)}; }

  struct Nesting {
    explicit Nesting(Parser& p) : p(p) {
      if (++p.nesting_ > kMaxNesting) p.fail("expression nested too deeply");
    }
    ~Nesting() { --p.nesting_; }
    Parser& p;
  };
  NodePtr bounded(NodePtr n) const {
    if (n->height() > kMaxHeight) fail("expression too long");
    return n;
  }

  // ---- blocks ---------------------------------------------------------------------------------
  // At the first "|" of a literal whose "{" stands at `open`.
  Function* block(std::size_t open) {
    Nesting nesting(*this);
    Function* fn = body(parameters());
    if (tok_.kind != Tok::RBrace) fail("'}' expected");
    fn->source = std::string(text_.substr(open, tok_.pos + 1 - open));
    advance();
    return fn;
  }

  // A new function with these parameters and the expressions from here up to a "}" (or to
  // the end of the text, which the caller then judges).
  Function* body(std::vector<std::string> params) {
    program_.functions.push_back(std::make_unique<Function>());
    Function* fn = program_.functions.back().get();
    Scope scope{fn, std::move(params), scope_};
    fn->params = scope.params.size();
    scope_ = &scope;
    if (tok_.kind != Tok::RBrace) {
      do fn->body.push_back(expression());
      while (accept(Tok::Comma));
    }
    scope_ = scope.outer;
    return fn;
  }

  std::vector<std::string> parameters() {
    expect(Tok::Pipe, "|");
    std::vector<std::string> names;
    if (accept(Tok::Pipe)) return names;
    do {
      if (tok_.kind != Tok::Ident) fail("parameter name expected");
      std::string name = upperName(tok_.text);
      if (name == "NIL") fail("NIL is no parameter name");
      if (std::find(names.begin(), names.end(), name) != names.end()) {
        fail("parameter declared twice: " + std::string(tok_.text));
      }
      names.push_back(std::move(name));
      advance();
    } while (accept(Tok::Comma));
    expect(Tok::Pipe, "|");
    return names;
  }

  // Hops from each referring block to the owner of the parameter: one for every block on the
  // way that keeps an environment. Known only now, when every block has been seen.
  void link() {
    for (OuterRef& r : outerRefs_) {
      auto hops = std::count_if(r.crossed.begin(), r.crossed.end(),
                                [](const Function* f) { return f->capturedParams; });
      r.node->setHops(static_cast<std::size_t>(hops));
    }
  }

  // ---- expressions ----------------------------------------------------------------------------
  NodePtr expression() {
    Nesting nesting(*this);
    NodePtr lhs = level(0);
    const AssignOperator* assign = assignOperator(tok_.kind);
    if (!assign) return lhs;
    std::size_t pos = tok_.pos;
    std::unique_ptr<Target> target = asTarget(std::move(lhs), pos);
    advance();
    return bounded(assignment(pos, std::move(target), assign->op, expression(), false));
  }

  std::unique_ptr<Target> asTarget(NodePtr n, std::size_t pos) const {
    auto* target = dynamic_cast<Target*>(n.get());
    if (!target) throw SyntaxError{pos, "only a parameter, an element or a member can be assigned"};
    n.release();
    return std::unique_ptr<Target>(target);
  }

  // One level of left-to-right binary operators; past the last level come the unary ones.
  // .NOT. is a prefix at its own level, between .AND. and the comparisons.
  NodePtr level(std::size_t n) {
    if (n == kNotLevel && tok_.kind == Tok::Not) {
      Nesting nesting(*this);
      std::size_t pos = tok_.pos;
      advance();
      return logicalNot(pos, level(kNotLevel));
    }
    if (n == levels().size()) return unary();
    NodePtr left = level(n + 1);
    for (;;) {
      const std::vector<Operator>& ops = levels()[n];
      auto it = std::find_if(ops.begin(), ops.end(),
                             [&](const Operator& o) { return o.tok == tok_.kind; });
      if (it == ops.end()) return left;
      std::size_t pos = tok_.pos;
      advance();
      left = bounded(it->make(pos, std::move(left), operand(n + 1)));
    }
  }

  // The operand of an operator whose operands are parsed at level n: .NOT. may stand there
  // even where n is tighter than its own level.
  NodePtr operand(std::size_t n) { return tok_.kind == Tok::Not ? level(kNotLevel) : level(n); }

  NodePtr unary() {
    std::size_t pos = tok_.pos;
    Tok kind = tok_.kind;
    if (kind != Tok::Minus && kind != Tok::Plus && kind != Tok::Increment &&
        kind != Tok::Decrement) {
      return postfix();
    }
    Nesting nesting(*this);
    advance();
    NodePtr x = operand(levels().size());
    switch (kind) {
      case Tok::Minus:
        return negate(pos, std::move(x));
      case Tok::Plus:
        return unaryPlus(pos, std::move(x));
      default:
        return step(pos, std::move(x), kind, false);
    }
  }

  // ++ and --, before (new value) or after (old value) their target.
  NodePtr step(std::size_t pos, NodePtr x, Tok kind, bool returnOld) {
    BinaryFn op = function(kind == Tok::Increment ? BinOp::Add : BinOp::Sub);
    return assignment(pos, asTarget(std::move(x), pos), op, constant(pos, Value(1)), returnOld);
  }

  NodePtr postfix() {
    NodePtr x = primary();
    for (;;) {
      std::size_t pos = tok_.pos;
      if (accept(Tok::LBracket)) {
        do x = bounded(element(pos, std::move(x), expression()));
        while (accept(Tok::Comma));
        expect(Tok::RBracket, "]");
      } else if (accept(Tok::Colon)) {
        x = bounded(message(pos, std::move(x)));
      } else if (tok_.kind == Tok::Increment || tok_.kind == Tok::Decrement) {
        Tok kind = tok_.kind;
        advance();
        return step(pos, std::move(x), kind, true);
      } else {
        return x;
      }
    }
  }

  NodePtr message(std::size_t pos, NodePtr receiver) {
    if (tok_.kind != Tok::Ident) fail("member name expected");
    std::string_view name = tok_.text;
    advance();
    if (!accept(Tok::LParen)) return member(pos, std::move(receiver), name);
    return send(pos, std::move(receiver), name, list(Tok::RParen, ")"));
  }

  // Items up to the closing token; an item left out between commas is NIL.
  NodeList list(Tok close, const char* spelling) {
    NodeList items;
    if (accept(close)) return items;
    for (;;) {
      bool empty = tok_.kind == Tok::Comma || tok_.kind == close;
      items.push_back(empty ? nullptr : expression());
      if (!accept(Tok::Comma)) break;
    }
    expect(close, spelling);
    return items;
  }

  NodePtr primary() {
    Token t = tok_;
    switch (t.kind) {
      case Tok::Number:
      case Tok::String:
        advance();
        return constant(t.pos, t.value);
      case Tok::True:
        advance();
        return constant(t.pos, Value(true));
      case Tok::False:
        advance();
        return constant(t.pos, Value(false));
      case Tok::Ident:
        advance();
        return name(t);
      case Tok::LParen: {
        advance();
        NodeList items;
        do items.push_back(expression());
        while (accept(Tok::Comma));
        expect(Tok::RParen, ")");
        return items.size() == 1 ? std::move(items.front()) : sequence(t.pos, std::move(items));
      }
      case Tok::LBrace:
        advance();
        if (tok_.kind == Tok::Pipe) return blockLiteral(t.pos, block(t.pos));
        return arrayLiteral(t.pos, list(Tok::RBrace, "}"));
      case Tok::End:
        fail("unexpected end of the text");
      default:
        fail("unexpected '" + std::string(t.text) + "'");
    }
  }

  // An identifier: NIL, a call, or a parameter of this block or an enclosing one.
  NodePtr name(const Token& t) {
    std::string upper = upperName(t.text);
    if (upper == "NIL") return constant(t.pos, Value());
    if (accept(Tok::LParen)) return callOf(t, upper, list(Tok::RParen, ")"));
    return parameter(t, upper);
  }

  // IIF/IF, PCOUNT and PVALUE read the block itself or evaluate lazily; every other name is a
  // function of the standard library or of the application.
  NodePtr callOf(const Token& t, const std::string& upper, NodeList args) {
    auto arity = [&](std::size_t n) {
      bool ok = args.size() == n && std::all_of(args.begin(), args.end(),
                                                [](const NodePtr& a) { return a != nullptr; });
      if (!ok) {
        throw SyntaxError{t.pos, upper + " takes " + std::to_string(n) + " arguments"};
      }
    };
    if (upper == "IIF" || upper == "IF") {
      arity(3);
      return conditional(t.pos, std::move(args[0]), std::move(args[1]), std::move(args[2]));
    }
    if (upper == "PCOUNT") {
      arity(0);
      return pcount(t.pos);
    }
    if (upper == "PVALUE") {
      arity(1);
      return pvalue(t.pos, std::move(args[0]));
    }
    return call(t.pos, std::string(t.text), std::move(args));
  }

  NodePtr parameter(const Token& t, const std::string& upper) {
    std::vector<const Function*> crossed;
    for (const Scope* s = scope_; s; s = s->outer) {
      auto it = std::find(s->params.begin(), s->params.end(), upper);
      if (it == s->params.end()) {
        crossed.push_back(s->fn);
        continue;
      }
      auto index = static_cast<std::size_t>(it - s->params.begin());
      if (s == scope_) return localParam(t.pos, index);
      s->fn->capturedParams = true;
      auto node = std::make_unique<OuterParam>(t.pos, index);
      outerRefs_.push_back(OuterRef{node.get(), std::move(crossed)});
      return node;
    }
    throw SyntaxError{t.pos, "unknown variable " + std::string(t.text)};
  }

  std::string_view text_;
  Lexer lex_;
  Program& program_;
  Token tok_;
  const Scope* scope_ = nullptr;
  int nesting_ = 0;
  std::vector<OuterRef> outerRefs_;
};

}  // namespace

std::shared_ptr<Program> parse(std::string_view text) {
  auto program = std::make_shared<Program>();
  Parser(text, *program).program();
  return program;
}

std::shared_ptr<Program> parseExpressions(std::string_view text) {
  auto program = std::make_shared<Program>();
  Parser(text, *program).expressions();
  return program;
}

}  // namespace core::blockc
