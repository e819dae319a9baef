// A text built piece by piece that becomes a string value without a copy: its bytes are laid out
// where the value's representation keeps them. Appending makes room once per piece and then
// stores bytes without further checks, which writers of long texts (JSON) need.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include <rigprobe/core/api.h>
#include <rigprobe/core/value.h>

namespace core {

namespace detail {
struct StringRep;
}

class CORE_API TextBuffer {
 public:
  TextBuffer() noexcept = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer();

  // Room for n more bytes at the end, valid until the next call that makes room; raises
  // std::bad_alloc only. commit(k) adds the first k of them to the text.
  char* room(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    return data_ + size_;
  }
  void commit(std::size_t n) noexcept { size_ += n; }

  void put(char c) {
    *room(1) = c;
    ++size_;
  }
  void put(std::string_view text) {
    copy(room(text.size()), text.data(), text.size());
    size_ += text.size();
  }

  // Copies n bytes; the short pieces a writer puts most (keys, numbers' texts) in a few moves
  // of their own instead of a call to memcpy. Raises nothing.
  static void copy(char* to, const char* from, std::size_t n) noexcept {
    if (n >= 8 && n <= 16) {  // two moves that overlap in the middle
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 16) {
      std::memcpy(to, from, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  }

  std::size_t size() const noexcept { return size_; }
  // Drops the text from n on (a writer's scratch text given back); raises nothing.
  void shrinkTo(std::size_t n) noexcept {
    if (n < size_) size_ = n;
  }
  std::string_view view() const noexcept { return {data_, size_}; }

  // The text as a string value; the buffer is empty afterwards. Raises nothing.
  Value take() noexcept;

  // Bytes allocated after the end of a string value's text, which may be read though they are
  // not part of it (parsers that read in blocks need some); 0 for any other value. Raises
  // nothing.
  static std::size_t roomAfter(const Value& text) noexcept;

 private:
  void grow(std::size_t n);

  detail::StringRep* rep_ = nullptr;  // the representation the bytes follow
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace core
