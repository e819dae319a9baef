// Code blocks.
#include <memory>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/block.h>
#include "model/representations.h"

namespace core {

// The representation is owned here until it is complete, so a failed allocation leaks nothing.
Block::Block(NativeFn fn, std::string source) : rep_(nullptr) {
  std::unique_ptr<detail::BlockRep> rep(detail::startsWithHeader(new detail::BlockRep()));
  rep->fn = std::move(fn);
  rep->source = std::move(source);
  // A block keeps the context it was written in: its activation name and, inside a method,
  // the class whose members it may reach.
  std::string creator = PROCNAME(0);
  rep->frameName = std::string(detail::kBlockFramePrefix) + (creator.empty() ? std::string("block") : creator);
  rep->cls = currentClass();
  rep_ = rep.release();
}

const std::string& Block::source() const noexcept {
  return rep_->source;
}

Value Block::eval(Args& args) const {
  // Entered inline: this is on the path of every evaluation. The line is set by the sends and
  // calls the block makes.
  Activation act = detail::Access::enter(rep_->frameName, rep_->cls, 0);
  return rep_->fn(args);
}

}  // namespace core
