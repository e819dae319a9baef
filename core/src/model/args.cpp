// Argument cells.
#include <deque>
#include <memory>
#include <vector>

#include <rigprobe/core/arg_list.h>
#include <rigprobe/core/args.h>
#include <rigprobe/core/error.h>

namespace core {

namespace detail {
struct SpareCells {
  std::deque<Value> cells;  // a deque keeps the cells' addresses stable while it grows
};
void SpareCellsDeleter::operator()(SpareCells* cells) const noexcept {
  delete cells;
}
}  // namespace detail

Value& Args::operator[](int n) {
  if (has(n)) return *cells_[n - 1];
  if (n < 1) raise(GenCode::Bound, "Parameter position out of range", "PVALUE", {Value(n)});
  // A parameter the caller did not pass: a cell of the callee's own, assignable like any other.
  if (!spare_) spare_.reset(new detail::SpareCells);
  auto index = static_cast<std::size_t>(n - count_ - 1);
  while (spare_->cells.size() <= index) spare_->cells.emplace_back();
  return spare_->cells[index];
}

const Value& Args::spare(int n) const noexcept {
  static const Value nil;
  if (!spare_ || n <= count_) return nil;
  const auto index = static_cast<std::size_t>(n - count_ - 1);
  return index < spare_->cells.size() ? spare_->cells[index] : nil;
}

ArgList::ArgList(std::vector<Value> values) {
  for (Value& v : values) add(std::move(v));
}

void ArgList::add(Value v) {
  own_.push_back(std::move(v));
  cells_.push_back(&own_.back());
  args_.reset();
}

void ArgList::addRef(Value& cell) {
  cells_.push_back(&cell);
  args_.reset();
}

Args& ArgList::args() {
  if (!args_) args_ = std::make_unique<Args>(cells_.data(), static_cast<int>(cells_.size()));
  return *args_;
}

}  // namespace core
