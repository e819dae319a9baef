/*
 * Keeps one registry, shared by the whole process and guarded by a mutex, of the addresses of live
 * CommandLineBuffer objects. The constructor adds a buffer's address and the destructor removes
 * it, and textAt reads memory only at an address found there. The registry is allocated once and
 * never deleted, so buffers destroyed during program exit still find it.
 */
#include "logic/command_buffer.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

namespace procrun {

namespace {

struct LiveBuffers {
  std::mutex mutex;
  std::unordered_set<std::int64_t> addresses;
};

LiveBuffers& live() {
  static auto* l = new LiveBuffers;
  return *l;
}

}  // namespace

CommandLineBuffer::CommandLineBuffer() {
  LiveBuffers& l = live();
  std::lock_guard lock(l.mutex);
  l.addresses.insert(address());
}

CommandLineBuffer::~CommandLineBuffer() {
  LiveBuffers& l = live();
  std::lock_guard lock(l.mutex);
  l.addresses.erase(address());
}

bool CommandLineBuffer::append(std::string_view text) {
  // One byte is always kept free for the terminating zero, which the zero-filled array already
  // holds: with used_ at 32760, 7 characters fit (7 < 8) but 8 do not.
  if (text.size() >= kSize - used_) return false;
  if (text.empty()) return true;  // an empty view may hold no address, which memcpy must not get
  std::memcpy(bytes_.data() + used_, text.data(), text.size());
  used_ += text.size();
  return true;
}

std::int64_t CommandLineBuffer::address() const noexcept {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(bytes_.data()));
}

std::string_view CommandLineBuffer::text() const noexcept {
  // The text ends at the first zero byte, and at kSize when there is none.
  return std::string_view(bytes_.data(), strnlen(bytes_.data(), kSize));
}

std::optional<std::string> CommandLineBuffer::textAt(std::int64_t address) {
  LiveBuffers& l = live();
  std::lock_guard lock(l.mutex);
  if (!l.addresses.contains(address)) return std::nullopt;
  // The copy is made while the lock is held, so a destructor erasing this address waits until the
  // read is done.
  const auto* buffer = reinterpret_cast<const char*>(static_cast<std::intptr_t>(address));
  return std::string(buffer, strnlen(buffer, kSize));
}

}  // namespace procrun
