/*
 * Defines the node kinds of the evaluation tree and the factory functions the parser builds them
 * with. Each node computes its value through eval on a Frame of argument cells, environment chain
 * and program; Target nodes also implement modify, which Assignment drives with a Modifier holding
 * the operator and the right-hand node. A block runs through Closure, which counts nesting per
 * thread and, when nested blocks read its parameters, gives the evaluation an Env that is detached
 * into owned copies once the evaluation ends. Named calls find their function on first use and
 * keep a copy of it behind an atomic pointer.
 */
#include "compiler/nodes.h"

#include <limits>

#include "compiler/operand.h"
#include "compiler/ops.h"
#include <rigprobe/core/error.h>

namespace core::blockc {

namespace {

// Nested evaluations of compiled blocks on one thread. A block that evaluates itself without
// end would otherwise run the stack out; past the limit the evaluation raises instead.
constexpr int kMaxNesting = 2000;
// Initial-exec: counted on every evaluation, so one load from the thread pointer rather than a
// call to look up the library's thread-local block.
__attribute__((tls_model("initial-exec"))) constinit thread_local int tNesting = 0;

// The constructor undoes its own increment before raising, because a destructor never runs for an
// object whose constructor threw; without that, each overflow would leave the count one higher for
// good.
struct NestingGuard {
  NestingGuard() {
    if (++tNesting > kMaxNesting) {
      --tNesting;
      raise(GenCode::Overflow, "Code blocks nested too deeply", "EVAL");
    }
  }
  ~NestingGuard() { --tNesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

[[noreturn]] void wrongKind(const char* operation, std::initializer_list<Value> args) {
  raise(GenCode::Argument, "Parameter has a wrong data type", operation, args);
}

// Returns v unchanged so that callers can test it and read it in one expression.
const Value& logicalOperand(const Value& v, const char* operation) {
  if (!v.isLogical()) wrongKind(operation, {v});
  return v;
}

// ---- leaves -----------------------------------------------------------------------------------

class Constant final : public Node {
 public:
  Constant(std::size_t pos, Value v) : Node(pos), value_(std::move(v)) {}
  Value eval(Frame&) const override { return value_; }
  const Value* constantValue() const noexcept override { return &value_; }

 private:
  Value value_;
};

class LocalParam final : public Target {
 public:
  // Args is indexed from 1, so the parser's 0-based index is stored plus one: the first parameter
  // has index 0 and n_ 1. A nonzero localParam also tells Operand that this leaf can be read in
  // place.
  LocalParam(std::size_t pos, std::size_t index) : Target(pos), n_(static_cast<int>(index + 1)) {}
  // A parameter the caller left out gets a cell of the callee's own when assigned; reading it
  // before makes none.
  Value eval(Frame& f) const override { return f.args.get(n_); }
  int localParam() const noexcept override { return n_; }
  Value modify(Frame& f, const Modifier& m) const override {
    // The right side runs before the cell is fetched, so no reference into the arguments is held
    // while it runs.
    Value r = m.rhs->eval(f);
    return m.apply(f.args[n_], std::move(r));
  }

 private:
  int n_;
};

class PCount final : public Node {
 public:
  using Node::Node;
  // The count of arguments the caller passed, not the number of parameters the block declares.
  Value eval(Frame& f) const override { return Value(f.args.count()); }
};

class PValue final : public Node {
 public:
  PValue(std::size_t pos, NodePtr n) : Node(pos), n_(std::move(n)) { below(n_.get()); }
  // The index is converted with toInt; one outside 1 to the count, such as 0 or 5 with three
  // arguments, gives NIL instead of raising, while a non-numeric index raises.
  Value eval(Frame& f) const override {
    Value n = n_->eval(f);
    if (!n.isNumeric()) wrongKind("PVALUE", {n});
    std::int64_t i = n.toInt();
    return i >= 1 && i <= f.args.count() ? f.args.get(static_cast<int>(i)) : Value();
  }

 private:
  NodePtr n_;
};

class BlockLiteral final : public Node {
 public:
  BlockLiteral(std::size_t pos, const Function* fn) : Node(pos), fn_(fn) {}
  // Every evaluation makes a new block bound to the current environment, so a nested block sees
  // the parameters of the evaluation that made it; sharing f.program keeps the tree alive while
  // that block lives.
  Value eval(Frame& f) const override {
    return Value(Block(fn_->closure(f.env, f.program), fn_->source));
  }

 private:
  const Function* fn_;
};

// ---- operators --------------------------------------------------------------------------------

template <BinaryFn Op>
class Binary final : public Node {
 public:
  // The right operand is evaluated after the left one has been read, so the left one is read in
  // place only when the right one cannot assign it.
  Binary(std::size_t pos, NodePtr l, NodePtr r)
      : Node(pos), l_(std::move(l), Operand::isLeaf(*r)), r_(std::move(r), true) {
    below(l_.node());
    below(r_.node());
  }
  // peek gives a pointer when the operand can be read in place and null otherwise, in which case
  // the node is evaluated into a local; either way the left operand is obtained before the right
  // one.
  Value eval(Frame& f) const override {
    if (const Value* a = l_.peek(f)) return withLeft(f, *a);
    Value a = l_.node()->eval(f);
    return withLeft(f, a);
  }

 private:
  Value withLeft(Frame& f, const Value& a) const {
    if (const Value* b = r_.peek(f)) return Op(a, *b);
    Value b = r_.node()->eval(f);
    return Op(a, b);
  }

  Operand l_, r_;
};

// .AND. and .OR. evaluate their right side only when the left one does not decide.
template <bool IsAnd>
class ShortCircuit final : public Node {
 public:
  ShortCircuit(std::size_t pos, NodePtr l, NodePtr r)
      : Node(pos), l_(std::move(l)), r_(std::move(r)) {
    below(l_.get());
    below(r_.get());
  }
  // The left value decides when its truth differs from IsAnd: .F. for .AND., .T. for .OR.; that
  // value is then returned and the right side never runs. A non-logical right side raises only
  // when it is evaluated.
  Value eval(Frame& f) const override {
    constexpr const char* op = IsAnd ? ".AND." : ".OR.";
    Value a = l_->eval(f);
    if (logicalOperand(a, op).isTrue() != IsAnd) return a;
    Value b = r_->eval(f);
    logicalOperand(b, op);
    return b;
  }

 private:
  NodePtr l_, r_;
};

template <class Fn>
class Unary final : public Node {
 public:
  Unary(std::size_t pos, NodePtr x) : Node(pos), x_(std::move(x)) { below(x_.get()); }
  // Fn is default-constructed on each evaluation, so the function objects below must keep no
  // state.
  Value eval(Frame& f) const override { return Fn{}(x_->eval(f)); }

 private:
  NodePtr x_;
};

struct NotFn {
  Value operator()(const Value& v) const { return Value(!logicalOperand(v, ".NOT.").isTrue()); }
};
struct NegateFn {
  Value operator()(const Value& v) const {
    // Negating INT64_MIN would overflow int64_t, so that value, like every non-integer, goes to
    // Value's own unary minus.
    if (v.isInteger() && v.intUnchecked() != std::numeric_limits<std::int64_t>::min()) {
      return Value(-v.intUnchecked());
    }
    return -v;
  }
};
struct PlusFn {
  Value operator()(const Value& v) const {
    // Unary plus only checks the type: a number comes back unchanged and anything else raises.
    if (!v.isNumeric()) wrongKind("+", {v});
    return v;
  }
};

class Conditional final : public Node {
 public:
  Conditional(std::size_t pos, NodePtr c, NodePtr a, NodePtr b)
      : Node(pos), c_(std::move(c)), a_(std::move(a)), b_(std::move(b)) {
    below(c_.get());
    below(a_.get());
    below(b_.get());
  }
  Value eval(Frame& f) const override {
    Value c = c_->eval(f);
    // Only the chosen branch is evaluated, so the other one's side effects and errors never
    // happen.
    return logicalOperand(c, "IIF").isTrue() ? a_->eval(f) : b_->eval(f);
  }

 private:
  NodePtr c_, a_, b_;
};

// A null node is a left-out argument or element and yields NIL.
Value evalOrNil(Frame& f, const NodePtr& n) {
  return n ? n->eval(f) : Value();
}

class Sequence final : public Node {
 public:
  Sequence(std::size_t pos, NodeList items) : Node(pos), items_(std::move(items)) {
    for (const NodePtr& n : items_) below(n.get());
  }
  Value eval(Frame& f) const override {
    Value last;
    // An empty list leaves last as NIL, which is the result.
    for (const NodePtr& n : items_) last = n->eval(f);
    return last;
  }

 private:
  NodeList items_;
};

class ArrayLiteral final : public Node {
 public:
  ArrayLiteral(std::size_t pos, NodeList items) : Node(pos), items_(std::move(items)) {
    for (const NodePtr& n : items_) below(n.get());
  }
  Value eval(Frame& f) const override {
    std::vector<Value> values;
    values.reserve(items_.size());
    // Left-out elements become NIL, so {1,,3} has three elements with NIL in the middle.
    for (const NodePtr& n : items_) values.push_back(evalOrNil(f, n));
    return Value(Array(std::move(values)));
  }

 private:
  NodeList items_;
};

class Assignment final : public Node {
 public:
  Assignment(std::size_t pos, std::unique_ptr<Target> target, BinaryFn op, NodePtr rhs,
             bool returnOld)
      : Node(pos), target_(std::move(target)), rhs_(std::move(rhs)) {
    below(target_.get());
    below(rhs_.get());
    modifier_.op = op;
    // A plain pointer to the rhs_ this node owns; it stays valid for as long as the node lives.
    modifier_.rhs = rhs_.get();
    modifier_.returnOld = returnOld;
  }
  Value eval(Frame& f) const override { return target_->modify(f, modifier_); }

 private:
  std::unique_ptr<Target> target_;
  NodePtr rhs_;
  Modifier modifier_;
};

// ---- access and calls -------------------------------------------------------------------------

class Element final : public Target {
 public:
  Element(std::size_t pos, NodePtr array, NodePtr index)
      : Target(pos), array_(std::move(array)), index_(std::move(index)) {
    below(array_.get());
    below(index_.get());
  }
  Value eval(Frame& f) const override {
    Value a = array_->eval(f);
    Value i = index_->eval(f);
    return cell(a, i);
  }
  // Array, index and right side are all evaluated before the cell is looked up, so no reference
  // into the array is held while the right side runs.
  Value modify(Frame& f, const Modifier& m) const override {
    Value a = array_->eval(f);
    Value i = index_->eval(f);
    Value r = m.rhs->eval(f);
    return m.apply(cell(a, i), std::move(r));
  }

 private:
  static Value& cell(const Value& a, const Value& i) {
    // A non-array target or a non-numeric index raises; the index goes to at after conversion by
    // toInt.
    if (!a.isArray() || !i.isNumeric()) wrongKind("[]", {a, i});
    return a.array().at(i.toInt());
  }
  NodePtr array_, index_;
};

class Member final : public Target {
 public:
  Member(std::size_t pos, NodePtr object, std::string_view name)
      : Target(pos), object_(std::move(object)), name_(name) {
    below(object_.get());
  }
  Value eval(Frame& f) const override { return object_->eval(f).get(name_); }
  // A member has no cell to bind a reference to, so instead of Modifier::apply this reads with
  // get, combines, writes with set, and returns the old value only for postfix ++ and --. A plain
  // assignment returns whatever set returns.
  Value modify(Frame& f, const Modifier& m) const override {
    Value o = object_->eval(f);
    Value r = m.rhs->eval(f);
    if (!m.op) return o.set(name_, std::move(r));
    Value old = o.get(name_);
    Value now = m.combine(old, std::move(r));
    o.set(name_, now);
    return m.returnOld ? old : now;
  }

 private:
  NodePtr object_;
  Symbol name_;
};

// Evaluates the argument nodes of a call into cells and hands them to fn. Short lists stay on
// the stack.
template <class Fn>
Value withArgs(Frame& f, const NodeList& nodes, Fn&& fn) {
  // Up to six arguments live in arrays on the stack, and seven or more go into vectors; for
  // example three arguments allocate nothing. Args reaches the values through a parallel array of
  // pointers, and both arrays live only until fn returns.
  constexpr std::size_t kInline = 6;
  auto run = [&](Value* values, Value** cells) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      values[i] = evalOrNil(f, nodes[i]);
      cells[i] = &values[i];
    }
    Args args(cells, static_cast<int>(nodes.size()));
    return fn(args);
  };
  if (nodes.size() <= kInline) {
    Value values[kInline];
    Value* cells[kInline];
    return run(values, cells);
  }
  std::vector<Value> values(nodes.size());
  std::vector<Value*> cells(nodes.size());
  return run(values.data(), cells.data());
}

class Send final : public Node {
 public:
  Send(std::size_t pos, NodePtr object, std::string_view name, NodeList args)
      : Node(pos), object_(std::move(object)), name_(name), args_(std::move(args)) {
    below(object_.get());
    for (const NodePtr& n : args_) below(n.get());
  }
  Value eval(Frame& f) const override {
    Value o = object_->eval(f);
    // The receiver is evaluated before any argument.
    return withArgs(f, args_, [&](Args& a) { return detail::sendValue(o, name_, a); });
  }

 private:
  NodePtr object_;
  Symbol name_;
  NodeList args_;
};

// A call of a function by name. The function is looked up on the first evaluation that needs it
// (so functions registered after compiling are found) and kept, as a copy of its own, for every
// later one.
class Call final : public Node {
 public:
  Call(std::size_t pos, std::string name, NodeList args)
      : Node(pos), name_(std::move(name)), args_(std::move(args)) {
    for (const NodePtr& n : args_) below(n.get());
  }
  // Frees the copy resolve cached, if any; no other thread may be evaluating the node at this
  // point.
  ~Call() override { delete resolved_.load(); }
  Value eval(Frame& f) const override {
    const NativeFn& fn = resolve();
    return withArgs(f, args_, [&](Args& a) { return fn(a); });
  }

 private:
  const NativeFn& resolve() const {
    // The acquire load pairs with the compare-exchange below, so a thread that sees the pointer
    // also sees the copy it points to fully built.
    if (const NativeFn* fn = resolved_.load(std::memory_order_acquire)) return *fn;
    const NativeFn* found = findFunction(name_);
    // A failed lookup caches nothing, so each evaluation looks the name up again and raises until
    // the function is registered.
    if (!found) {
      raise(GenCode::NoMethod, "Function is not declared: " + name_, name_);
    }
    auto* fresh = new NativeFn(*found);
    const NativeFn* expected = nullptr;
    // When another thread won, compare_exchange_strong has stored the winner's pointer in
    // expected; this copy is deleted and the winner's is returned.
    if (resolved_.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
      return *fresh;
    }
    delete fresh;  // another thread resolved it first
    return *expected;
  }

  std::string name_;
  NodeList args_;
  // Mutable because eval is const; null until the first successful resolve.
  mutable std::atomic<const NativeFn*> resolved_{nullptr};
};

}  // namespace

// ---- shared pieces ----------------------------------------------------------------------------

Env::Env(std::shared_ptr<Env> o, std::size_t params)
    : outer(std::move(o)), cells(params, nullptr), own(params) {}

// Copies each argument's current value into own and repoints the cell at it, so nested blocks that
// outlive the evaluation read the last value assigned. own is sized once in the constructor and
// never resized, so pointers into it stay valid.
void Env::detach() noexcept {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    own[i] = *cells[i];
    cells[i] = &own[i];
  }
}

// With x equal to 5, x += 2 stores 7 and returns 7; x++ with returnOld stores 6 and returns 5. The
// old value is copied first because combine overwrites the cell.
Value Modifier::apply(Value& cell, Value r) const {
  if (!returnOld) {
    cell = combine(cell, std::move(r));
    return cell;
  }
  Value old = cell;
  cell = combine(old, std::move(r));
  return old;
}

// With an empty body, last stays NIL and is returned.
Value Function::runSequence(Frame& f) const {
  Value last;
  for (const NodePtr& n : body) last = n->eval(f);
  return last;
}

namespace {

// A block made from a literal: the literal's function, the environment of the evaluation that
// made the block, and the program that owns both. It is defined beside the nodes so that
// std::function's call compiles the evaluation in, which saves a call on every evaluation.
class Closure {
 public:
  Closure(const Function* fn, EnvRef env, ProgramRef program) noexcept
      : fn_(fn), env_(std::move(env)), program_(std::move(program)) {}

  // The guard covers the whole evaluation, nested calls included. Blocks whose parameters no
  // nested block reads take the fast path, which uses the enclosing environment and allocates
  // nothing.
  Value operator()(Args& args) const {
    NestingGuard guard;
    if (fn_->capturedParams) return withOwnEnvironment(args);
    Frame f{args, env_, program_};
    return fn_->run(f);
  }

 private:
  // The parameters read by nested blocks get an environment, which keeps them for the blocks
  // that outlive this evaluation.
  __attribute__((noinline)) Value withOwnEnvironment(Args& args) const {
    // The new environment's outer is the one the block was made in, and its cells first point at
    // argument slots 1 to params.
    auto env = std::make_shared<Env>(env_, fn_->params);
    for (std::size_t i = 0; i < fn_->params; ++i) {
      env->cells[i] = &args[static_cast<int>(i + 1)];
    }
    struct Detach {
      Env& env;
      ~Detach() { env.detach(); }
    } detach{*env};
    Frame f{args, env, program_};
    return fn_->run(f);
  }

  const Function* fn_;
  EnvRef env_;
  ProgramRef program_;
};

}  // namespace

// Wraps a Closure in a NativeFn; outer null means the outermost block, which has no enclosing
// environment.
NativeFn Function::closure(EnvRef outer, ProgramRef program) const {
  return Closure(this, std::move(outer), std::move(program));
}

// Follows outer hops_ times from the current environment: 0 means the nearest one, and 2 means two
// enclosing blocks out. Unlike LocalParam, index_ here is 0-based.
Value& OuterParam::cell(Frame& f) const noexcept {
  Env* e = f.env.get();
  for (std::size_t i = 0; i < hops_; ++i) e = e->outer.get();
  return *e->cells[index_];
}

Value OuterParam::eval(Frame& f) const {
  return cell(f);
}

Value OuterParam::modify(Frame& f, const Modifier& m) const {
  // The right side runs before the cell is fetched, as in LocalParam::modify.
  Value r = m.rhs->eval(f);
  return m.apply(cell(f), std::move(r));
}

// ---- factories --------------------------------------------------------------------------------

NodePtr constant(std::size_t pos, Value v) {
  return std::make_unique<Constant>(pos, std::move(v));
}
std::unique_ptr<Target> localParam(std::size_t pos, std::size_t index) {
  return std::make_unique<LocalParam>(pos, index);
}
NodePtr pcount(std::size_t pos) {
  return std::make_unique<PCount>(pos);
}
NodePtr pvalue(std::size_t pos, NodePtr n) {
  return std::make_unique<PValue>(pos, std::move(n));
}
NodePtr blockLiteral(std::size_t pos, const Function* fn) {
  return std::make_unique<BlockLiteral>(pos, fn);
}

// Returns null only for a value outside the enum; a null op in a Modifier means plain assignment.
BinaryFn function(BinOp op) noexcept {
  switch (op) {
    case BinOp::Add:
      return ops::add;
    case BinOp::Sub:
      return ops::sub;
    case BinOp::Mul:
      return ops::mul;
    case BinOp::Div:
      return ops::div;
    case BinOp::Mod:
      return ops::mod;
    case BinOp::Pow:
      return ops::pow;
    case BinOp::Equal:
      return ops::equal;
    case BinOp::ExactEqual:
      return ops::exactEqual;
    case BinOp::NotEqual:
      return ops::notEqual;
    case BinOp::Less:
      return ops::less;
    case BinOp::LessEqual:
      return ops::lessEqual;
    case BinOp::Greater:
      return ops::greater;
    case BinOp::GreaterEqual:
      return ops::greaterEqual;
    case BinOp::Contains:
      return ops::contains;
  }
  return nullptr;
}

// Each operator becomes its own instantiation of Binary with the function as a template argument,
// so eval calls it directly and not through a pointer.
NodePtr binary(std::size_t pos, BinOp op, NodePtr l, NodePtr r) {
  auto make = [&]<BinaryFn Op>() -> NodePtr {
    return std::make_unique<Binary<Op>>(pos, std::move(l), std::move(r));
  };
  switch (op) {
    case BinOp::Add:
      return make.operator()<ops::add>();
    case BinOp::Sub:
      return make.operator()<ops::sub>();
    case BinOp::Mul:
      return make.operator()<ops::mul>();
    case BinOp::Div:
      return make.operator()<ops::div>();
    case BinOp::Mod:
      return make.operator()<ops::mod>();
    case BinOp::Pow:
      return make.operator()<ops::pow>();
    case BinOp::Equal:
      return make.operator()<ops::equal>();
    case BinOp::ExactEqual:
      return make.operator()<ops::exactEqual>();
    case BinOp::NotEqual:
      return make.operator()<ops::notEqual>();
    case BinOp::Less:
      return make.operator()<ops::less>();
    case BinOp::LessEqual:
      return make.operator()<ops::lessEqual>();
    case BinOp::Greater:
      return make.operator()<ops::greater>();
    case BinOp::GreaterEqual:
      return make.operator()<ops::greaterEqual>();
    case BinOp::Contains:
      return make.operator()<ops::contains>();
  }
  return nullptr;
}

// Both logical factories share ShortCircuit; the template argument true selects .AND. and false
// selects .OR.
NodePtr logicalAnd(std::size_t pos, NodePtr l, NodePtr r) {
  return std::make_unique<ShortCircuit<true>>(pos, std::move(l), std::move(r));
}
NodePtr logicalOr(std::size_t pos, NodePtr l, NodePtr r) {
  return std::make_unique<ShortCircuit<false>>(pos, std::move(l), std::move(r));
}
NodePtr logicalNot(std::size_t pos, NodePtr x) {
  return std::make_unique<Unary<NotFn>>(pos, std::move(x));
}
NodePtr negate(std::size_t pos, NodePtr x) {
  return std::make_unique<Unary<NegateFn>>(pos, std::move(x));
}
NodePtr unaryPlus(std::size_t pos, NodePtr x) {
  return std::make_unique<Unary<PlusFn>>(pos, std::move(x));
}
NodePtr conditional(std::size_t pos, NodePtr c, NodePtr a, NodePtr b) {
  return std::make_unique<Conditional>(pos, std::move(c), std::move(a), std::move(b));
}
NodePtr sequence(std::size_t pos, NodeList items) {
  return std::make_unique<Sequence>(pos, std::move(items));
}
NodePtr arrayLiteral(std::size_t pos, NodeList items) {
  return std::make_unique<ArrayLiteral>(pos, std::move(items));
}
NodePtr assignment(std::size_t pos, std::unique_ptr<Target> target, BinaryFn op, NodePtr rhs,
                   bool returnOld) {
  return std::make_unique<Assignment>(pos, std::move(target), op, std::move(rhs), returnOld);
}
std::unique_ptr<Target> element(std::size_t pos, NodePtr array, NodePtr index) {
  return std::make_unique<Element>(pos, std::move(array), std::move(index));
}
std::unique_ptr<Target> member(std::size_t pos, NodePtr object, std::string_view name) {
  return std::make_unique<Member>(pos, std::move(object), name);
}
NodePtr send(std::size_t pos, NodePtr object, std::string_view name, NodeList args) {
  return std::make_unique<Send>(pos, std::move(object), name, std::move(args));
}
NodePtr call(std::size_t pos, std::string name, NodeList args) {
  return std::make_unique<Call>(pos, std::move(name), std::move(args));
}

}  // namespace core::blockc
