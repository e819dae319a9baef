// The text buffer: bytes in a string representation that grows by doubling.
#include "core_internal/text_buffer.h"

#include <algorithm>
#include <limits>
#include <new>

#include "model/representations.h"

namespace core {

TextBuffer::~TextBuffer() {
  if (rep_) detail::StringRep::free(rep_);
}

void TextBuffer::grow(std::size_t n) {
  constexpr std::size_t kLimit = std::numeric_limits<std::size_t>::max() / 4;
  if (n > kLimit - size_) throw std::bad_alloc();
  const std::size_t capacity = std::max<std::size_t>({2 * capacity_, size_ + n, 240});
  detail::StringRep* fresh = detail::StringRep::withRoom(capacity);
  if (size_ > 0) std::memcpy(fresh->bytes(), data_, size_);
  if (rep_) detail::StringRep::free(rep_);
  rep_ = fresh;
  data_ = fresh->bytes();
  capacity_ = capacity;
}

std::size_t TextBuffer::roomAfter(const Value& text) noexcept {
  const detail::StringRep* rep = text.isString() ? detail::Access::stringRep(text) : nullptr;
  return rep ? rep->roomAfter() : 0;
}

Value TextBuffer::take() noexcept {
  Value v{std::string_view()};  // the empty string needs no representation
  if (size_ <= Value::kShortText) {
    // A short text lives in the value; making it allocates nothing.
    if (size_ > 0) v = Value(view());
    if (rep_) detail::StringRep::free(rep_);
  } else {
    rep_->setLength(size_);
    v = detail::Access::adoptString(rep_);
  }
  rep_ = nullptr;
  data_ = nullptr;
  size_ = capacity_ = 0;
  return v;
}

}  // namespace core
