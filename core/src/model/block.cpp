// Code blocks.
#include "core/activation.h"
#include "model/representations.h"

namespace core {

Block::Block(NativeFn fn, std::string source) : rep_(new detail::BlockRep) {
  rep_->fn = std::move(fn);
  rep_->source = std::move(source);
  // A block keeps the context it was written in: its activation name and, inside a method,
  // the class whose members it may reach.
  std::string creator = PROCNAME(0);
  rep_->frameName = "(b)" + (creator.empty() ? std::string("block") : creator);
  rep_->cls = currentClass();
}

detail::Counted* Block::asCounted() const noexcept {
  return rep_;
}
const std::string& Block::source() const noexcept {
  return rep_->source;
}

Value Block::eval(Args& args) const {
  Activation act(rep_->frameName, rep_->cls);
  return rep_->fn(args);
}

}  // namespace core
