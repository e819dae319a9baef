// Release of shared representations without recursion.
//
// Destroying an array drops its elements, which may drop further arrays, and so on. Instead of
// recursing, the first destruction on a thread drains a queue: representations whose last
// reference goes while a drain is running are linked into the queue and destroyed by the loop.
// The queue lives in trivially destructible thread-locals, so it is usable at thread exit too.
#include "core/value.h"

namespace core::detail {

namespace {
__attribute__((tls_model("initial-exec"))) thread_local Counted* deadHead = nullptr;
__attribute__((tls_model("initial-exec"))) thread_local bool draining = false;
}  // namespace

Counted::~Counted() = default;

void destroy(Counted* c) noexcept {
  if (draining) {
    c->nextDead = deadHead;
    deadHead = c;
    return;
  }
  draining = true;
  delete c;
  while (deadHead) {
    Counted* next = deadHead;
    deadHead = next->nextDead;
    delete next;
  }
  draining = false;
}

}  // namespace core::detail
