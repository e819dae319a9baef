// Sleeping on a word of memory and waking its sleepers (the kernel's futex), a full memory
// barrier on every running thread of the process (membarrier), and the thread's id: what the
// SYNC lock needs of the kernel.
#pragma once

#include <atomic>
#include <cstdint>

namespace core::os {

// Sleeps while word holds expected (the kernel compares first); wakes after timeoutNs when it is
// not 0, or spuriously. Raises nothing.
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected,
               long timeoutNs = 0) noexcept;
// Wakes one thread sleeping on word; raises nothing.
void futexWakeOne(std::atomic<std::uint32_t>& word) noexcept;
// Makes every running thread of the process pass a full memory barrier; false where the kernel
// refuses (then nothing happened). Raises nothing.
bool barrierEverywhere() noexcept;
// The kernel's id of the running thread: unique among the live threads of the system, never 0.
std::uint32_t threadId() noexcept;

}  // namespace core::os
