// An operand of an operator node. Most operands are constants or parameters of the block being
// evaluated; reading those in place saves a virtual call, a copy through the return slot and
// the release check of that copy on every evaluation, which is most of what a small arithmetic
// block costs.
#pragma once

#include <utility>

#include "compiler/nodes.h"

namespace core::blockc {

class Operand {
 public:
  // paramInPlace: whether a parameter may be read in place, which holds unless an operand
  // evaluated after this one may assign the parameter before the operator reads it.
  Operand(NodePtr n, bool paramInPlace) noexcept
      : node_(std::move(n)),
        constant_(node_->constantValue()),
        param_(paramInPlace ? node_->localParam() : 0) {}

  // Whether the node is a constant or a parameter, whose evaluation changes nothing.
  static bool isLeaf(const Node& n) noexcept { return n.constantValue() || n.localParam(); }

  // The operand's value in place, or null when it must be evaluated (node()->eval). A
  // parameter is read in place only while it holds a value without a reference (a number, date,
  // logical or NIL), so the operator needs no reference of its own to keep it alive.
  const Value* peek(const Frame& f) const noexcept {
    if (constant_) return constant_;
    if (param_) {
      const Value& v = f.args.get(param_);
      if (v.kind() != Kind::String && v.kind() < Kind::Array) return &v;
    }
    return nullptr;
  }
  const Node* node() const noexcept { return node_.get(); }

 private:
  NodePtr node_;
  const Value* constant_;  // the constant node's value, or null
  int param_;              // the parameter's position when read in place, else 0
};

}  // namespace core::blockc
