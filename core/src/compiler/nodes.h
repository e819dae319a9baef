// The evaluation tree of a compiled code block. The parser builds it once; every evaluation of
// the block walks it without looking at the text again.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rigprobe/core/functions.h>
#include <rigprobe/core/value.h>

namespace core::blockc {

struct Program;
using ProgramRef = std::shared_ptr<const Program>;

// The parameters of one evaluation of a block whose parameters are read by blocks nested in it.
// While the evaluation runs, the cells are its argument cells (so by-reference arguments see
// every assignment); when it ends they move into the environment, where nested blocks that
// outlive the evaluation keep reading and assigning them.
struct Env {
  Env(std::shared_ptr<Env> outer, std::size_t params);
  void detach() noexcept;

  std::shared_ptr<Env> outer;
  std::vector<Value*> cells;
  std::vector<Value> own;
};
using EnvRef = std::shared_ptr<Env>;

// What a node sees while it evaluates: the block's argument cells, the chain of environments of
// the enclosing blocks, and the program (kept alive by every block made from it).
struct Frame {
  Args& args;
  const EnvRef& env;
  const ProgramRef& program;
};

class Node {
 public:
  explicit Node(std::size_t pos) : pos_(pos) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  virtual Value eval(Frame& f) const = 0;
  // The leaves an operator reads in place instead of through eval (see Operand): a constant's
  // value, and the 1-based position of a parameter of the block being evaluated (0 if none).
  virtual const Value* constantValue() const noexcept { return nullptr; }
  virtual int localParam() const noexcept { return 0; }
  std::size_t pos() const noexcept { return pos_; }
  // Height of the subtree; the parser bounds it so that evaluating and freeing stay shallow.
  std::size_t height() const noexcept { return height_; }

 protected:
  void below(const Node* child) noexcept {
    if (child && child->height_ + 1 > height_) height_ = child->height_ + 1;
  }

 private:
  std::size_t pos_;
  std::size_t height_ = 1;
};
using NodePtr = std::unique_ptr<Node>;
using NodeList = std::vector<NodePtr>;  // a null entry is a left-out argument (NIL)

using BinaryFn = Value (*)(const Value&, const Value&);

// How an assignment changes its target: plain (op null) or compound, returning the new value or,
// for a postfix ++/--, the old one.
struct Modifier {
  BinaryFn op = nullptr;
  const Node* rhs = nullptr;
  bool returnOld = false;
  Value combine(const Value& old, Value r) const { return op ? op(old, r) : r; }
  Value apply(Value& cell, Value r) const;
};

// A node that can stand left of an assignment.
class Target : public Node {
 public:
  using Node::Node;
  virtual Value modify(Frame& f, const Modifier& m) const = 0;
};

// One block literal: its parameters and expressions. Blocks made from it share it.
struct Function {
  std::size_t params = 0;
  bool capturedParams = false;  // some parameter is read by a nested block
  NodeList body;
  std::string source;

  // What a block made from this literal runs, inside the environment outer (null for the
  // outermost block); program keeps the tree alive for as long as the block lives.
  NativeFn closure(EnvRef outer, ProgramRef program) const;
  // The value of the body evaluated in f: that of its last expression, NIL when it has none.
  Value run(Frame& f) const {
    // Most blocks are one expression: its value goes straight to the caller, and the caller
    // keeps no loop state across the call.
    if (body.size() == 1) return body.front()->eval(f);
    return runSequence(f);
  }

 private:
  Value runSequence(Frame& f) const;
};

struct Program {
  std::vector<std::unique_ptr<Function>> functions;  // the outermost block first
};

// ---- leaves -----------------------------------------------------------------------------------
NodePtr constant(std::size_t pos, Value v);
// A parameter of the block being evaluated.
std::unique_ptr<Target> localParam(std::size_t pos, std::size_t index);
// A parameter of an enclosing block, reached through `hops` environments. The hops are known
// only once the whole text is parsed, so the parser sets them afterwards.
class OuterParam final : public Target {
 public:
  OuterParam(std::size_t pos, std::size_t index) : Target(pos), index_(index) {}
  void setHops(std::size_t hops) noexcept { hops_ = hops; }
  Value eval(Frame& f) const override;
  Value modify(Frame& f, const Modifier& m) const override;

 private:
  Value& cell(Frame& f) const noexcept;
  std::size_t index_;
  std::size_t hops_ = 0;
};
NodePtr pcount(std::size_t pos);
NodePtr pvalue(std::size_t pos, NodePtr n);
NodePtr blockLiteral(std::size_t pos, const Function* fn);

// ---- operators --------------------------------------------------------------------------------
enum class BinOp : std::uint8_t {
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  Pow,
  Equal,
  ExactEqual,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Contains,
};
NodePtr binary(std::size_t pos, BinOp op, NodePtr l, NodePtr r);
NodePtr logicalAnd(std::size_t pos, NodePtr l, NodePtr r);
NodePtr logicalOr(std::size_t pos, NodePtr l, NodePtr r);
NodePtr logicalNot(std::size_t pos, NodePtr x);
NodePtr negate(std::size_t pos, NodePtr x);
NodePtr unaryPlus(std::size_t pos, NodePtr x);
NodePtr conditional(std::size_t pos, NodePtr c, NodePtr a, NodePtr b);
NodePtr sequence(std::size_t pos, NodeList items);
NodePtr arrayLiteral(std::size_t pos, NodeList items);
// target op= rhs; the node owns the rhs (for ++/-- the constant 1).
NodePtr assignment(std::size_t pos, std::unique_ptr<Target> target, BinaryFn op, NodePtr rhs,
                   bool returnOld);

// ---- access and calls -------------------------------------------------------------------------
std::unique_ptr<Target> element(std::size_t pos, NodePtr array, NodePtr index);
std::unique_ptr<Target> member(std::size_t pos, NodePtr object, std::string_view name);
NodePtr send(std::size_t pos, NodePtr object, std::string_view name, NodeList args);
NodePtr call(std::size_t pos, std::string name, NodeList args);

// The function computing a binary operator, for compound assignment.
BinaryFn function(BinOp op) noexcept;

}  // namespace core::blockc
