/*
 * Copies a text into an anonymous private mapping below 4 GiB so that its address fits in 32 bits.
 * The mapping spans whole pages, is at least one byte longer than the text to hold the terminating
 * zero, and is unmapped on destruction.
 */
#include "os/low_text.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace procrun::os {

namespace {

constexpr std::uintptr_t kLimit = 0x100000000ull;

void* mapLow(std::size_t size) {
#ifdef MAP_32BIT
  void* p =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
#else
  // Without MAP_32BIT, ask for places below 4 GiB until the kernel grants one there.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Hints start at 256 MiB and step by 16 MiB. MAP_FIXED_NOREPLACE fails rather than replace an
  // existing mapping, so each refused hint moves on to the next.
  for (std::uintptr_t hint = 0x10000000; hint + size < kLimit; hint += 0x1000000) {
    void* p = mmap(reinterpret_cast<void*>(hint & ~(page - 1)), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (p != MAP_FAILED) return p;
  }
  return nullptr;
#endif
}

}  // namespace

LowText::LowText(std::string_view text) : length_(text.size()) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounds the length plus one up to whole pages. With 4096-byte pages, a 4095-byte text needs
  // 4096 bytes and a 4096-byte text needs 8192.
  mapped_ = (text.size() + 1 + page - 1) / page * page;
  void* p = mapLow(mapped_);
  // The end of the mapping is checked as well as its start, so every byte lies below 4 GiB.
  if (!p || reinterpret_cast<std::uintptr_t>(p) + mapped_ > kLimit) {
    if (p) munmap(p, mapped_);
    throw std::bad_alloc();
  }
  data_ = static_cast<char*>(p);
  if (!text.empty()) std::memcpy(data_, text.data(), text.size());  // "" may hold no address
  data_[text.size()] = '\0';
}

LowText::~LowText() {
  munmap(data_, mapped_);
}

std::uint32_t LowText::address() const noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data_));
}

}  // namespace procrun::os
