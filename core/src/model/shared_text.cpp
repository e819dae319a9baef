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
  if (!rep) return text_;  // the empty string and a short one have no representation
  if (credit_ == 0) {
    auto& refs = rep->header.live.refs;
    if (refs.load(std::memory_order_relaxed) == 1) {
      // The only holder: no other thread has a reference to take one from. The first copy takes
      // its own without an atomic step and without a batch, so that a text copied once (most keys
      // of a document whose objects each have their own) costs no atomic step at all.
      refs.store(2, std::memory_order_relaxed);
      return detail::Access::adoptString(rep);
    }
    refs.fetch_add(kBatch, std::memory_order_relaxed);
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
