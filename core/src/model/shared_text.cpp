// Copies of a string value with references taken in batches.
#include "core_internal/shared_text.h"

#include "model/representations.h"

namespace core {

namespace {
constexpr std::uint32_t kBatch = 64;
}  // namespace

SharedText& SharedText::operator=(SharedText&& other) noexcept {
  if (this != &other) {
    giveBack();
    text_ = std::move(other.text_);
    credit_ = other.credit_;
    other.credit_ = 0;
  }
  return *this;
}

Value SharedText::copy() noexcept {
  detail::StringRep* rep = detail::Access::stringRepOf(text_);
  if (!rep) return text_;  // the empty string has no representation
  if (credit_ == 0) {
    rep->header.live.refs.fetch_add(kBatch, std::memory_order_relaxed);
    credit_ = kBatch;
  }
  --credit_;
  return detail::Access::adoptString(rep);
}

void SharedText::giveBack() noexcept {
  if (credit_ == 0) return;
  // text_ holds a reference of its own, so the count stays above zero.
  detail::StringRep* rep = detail::Access::stringRepOf(text_);
  rep->header.live.refs.fetch_sub(credit_, std::memory_order_acq_rel);
  credit_ = 0;
}

}  // namespace core
