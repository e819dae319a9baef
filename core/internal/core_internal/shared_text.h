// A string value handed out to many holders, as a reader hands out the keys of a document: the
// references the copies hold are taken in batches, one atomic step per batch instead of one per
// copy. Each copy is an ordinary value with a reference of its own.
#pragma once

#include <cstdint>

#include <rigprobe/core/api.h>
#include <rigprobe/core/value.h>

namespace core {

class CORE_API SharedText {
 public:
  SharedText() noexcept = default;
  // Hands out copies of text, a string value.
  explicit SharedText(Value text) noexcept : text_(std::move(text)) {}
  SharedText(SharedText&& other) noexcept : text_(std::move(other.text_)), credit_(other.credit_) {
    other.credit_ = 0;
  }
  SharedText& operator=(SharedText&& other) noexcept;
  SharedText(const SharedText&) = delete;
  SharedText& operator=(const SharedText&) = delete;
  // Gives back the references taken and not handed out.
  ~SharedText() { giveBack(); }

  const Value& text() const noexcept { return text_; }
  // Another holder of the text; raises nothing.
  Value copy() noexcept;

 private:
  void giveBack() noexcept;

  Value text_;
  std::uint32_t credit_ = 0;  // references taken for copies still to come
};

}  // namespace core
