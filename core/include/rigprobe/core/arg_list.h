// Argument lists built at run time (ArgList).
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include <rigprobe/core/value.h>

#include <rigprobe/core/api.h>
#include <rigprobe/core/args.h>

namespace core {

// Owned argument list for calls whose arity is known only at run time.
class CORE_API ArgList {
 public:
  // An empty list or one of values; adds a value or a by-reference cell, and hands out the cells
  // as Args. None of them raises but std::bad_alloc.
  ArgList() = default;
  explicit ArgList(std::vector<Value> values);
  void add(Value v);
  void addRef(Value& cell);
  Args& args();

 private:
  std::deque<Value> own_;  // a deque keeps the cells' addresses stable while it grows
  std::vector<Value*> cells_;
  std::unique_ptr<Args> args_;
};
}  // namespace core
