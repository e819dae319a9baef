// A failed allocation inside a jsonkit function reaches the caller as a failure of the value core
// (core::ErrorException without a handler), or, for the reader, as lError; never as
// std::bad_alloc, never as an abort. Each case runs once for every allocation it makes, with
// exactly that one failing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "core/core.h"
#include "jsonkit/json.h"

namespace {

// The allocation to fail, counting down while armed; 0 when none.
thread_local long tlFailIn = 0;

void* allocate(std::size_t n) {
  if (tlFailIn > 0 && --tlFailIn == 0) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

// These operators are the program's own new and delete, a matched pair over malloc and free.
// GCC does not see that through inlining in some builds (ThreadSanitizer's) and calls the pair
// mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  return allocate(n);
}
void* operator new[](std::size_t n) {
  return allocate(n);
}
// The forms that report failure by a null pointer (simdjson's) come from the same malloc: left to
// a sanitizer's runtime, they would be freed by the free above as if mismatched.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace {

using core::Value;

struct Case {
  const char* name;
  std::function<void()> call;
};

// What escapes call when its k-th allocation fails: "" for nothing or a value-core failure.
std::string escapeWithFailure(const std::function<void()>& call, long k, bool& failed) {
  tlFailIn = k;
  std::string escaped;
  try {
    call();
  } catch (const core::ErrorException&) {
  } catch (const std::exception& e) {
    escaped = std::string("std::exception: ") + e.what();
  } catch (...) {
    escaped = "an unknown exception";
  }
  failed = tlFailIn == 0;  // the countdown reached the failing allocation
  tlFailIn = 0;
  return escaped;
}

TEST(JsonAllocationFailure, OnlyValueCoreFailuresEscape) {
  const std::string doc = R"({"a":[1,2.5,"x\u00e9"],"b":{"c":null,"d":true},"e":"long text"})";
  // Arguments are made before, so that only the calls allocate.
  const Value text(doc);
  const Value truncated(doc.substr(0, 30));
  const Value literal("\"a\\u00e9b\"");
  const Value key("new key");
  const Value container = jsonkit::JSON_UNSERIALIZE(text);
  const Case cases[] = {
      {"JSON_UNSERIALIZE",
       [&] {
         Value lError;
         const Value v = jsonkit::JSON_UNSERIALIZE(text, &lError);
         // A value is returned only with its flag set: false when everything was read.
         if (lError.isNil()) std::abort();
       }},
      {"JSON_UNSERIALIZE truncated", [&] { jsonkit::JSON_UNSERIALIZE(truncated); }},
      {"JSON_UNESCAPE_STRING", [&] { jsonkit::JSON_UNESCAPE_STRING(literal); }},
      {"JSON_PRETTY_OUT", [&] { jsonkit::JSON_PRETTY_OUT(text); }},
      {"JSON_CONDENSE_OUT", [&] { jsonkit::JSON_CONDENSE_OUT(text); }},
      {"set_prop", [&] { container.send("set_prop", key, text); }},
      {"get_prop", [&] { container.send("get_prop", key); }},
      {"_toarray",
       [&] {
         Value hash;
         container.send("_toarray", core::ref(hash));
       }},
  };
  for (const Case& c : cases) {
    bool failed = true;
    for (long k = 1; failed && k < 100000; ++k) {
      const std::string escaped = escapeWithFailure(c.call, k, failed);
      ASSERT_EQ(escaped, "") << c.name << ", allocation " << k;
    }
  }
}

}  // namespace
