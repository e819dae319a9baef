// The token expression through PCRE2, compiled once per process with its JIT.
#include "token_expression.h"

#include <pcre2.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/activation.h"
#include "core/error.h"

namespace jsonkit::tokens {

const std::string_view kPattern =
    R"re((?:false|true|null|[\{\}\[\]]|(?:-?\b(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?\b)|(?:"(?:[^\0-\x08\x0a-\x1f"\\]|\\(?:["/\\bfnrt]|u[0-9A-Fa-f]{4}))*")))re";

namespace {

[[noreturn]] void matcherFailed(int code, std::string_view operation) {
  PCRE2_UCHAR message[256];
  pcre2_get_error_message(code, message, sizeof message);
  core::raise(core::GenCode::Os, reinterpret_cast<const char*>(message), std::string(operation),
              {core::Value(static_cast<std::int64_t>(code))});
}

struct CompiledExpression {
  pcre2_code* code = nullptr;
  bool jit = false;

  CompiledExpression() {
    int error = 0;
    PCRE2_SIZE at = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern.data()), kPattern.size(),
                         PCRE2_CASELESS | PCRE2_MULTILINE, &error, &at, nullptr);
    if (!code) matcherFailed(error, "pcre2_compile");
    jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  }
  ~CompiledExpression() { pcre2_code_free(code); }
};

const CompiledExpression& expression() {
  static const CompiledExpression compiled;
  return compiled;
}

}  // namespace

// Per-thread match state. The JIT stack grows up to 256 MB; a string literal long enough to need
// more is matched again by the interpreter, which keeps its backtracking state on the heap.
struct Cursor::Matcher {
  const CompiledExpression& re;
  pcre2_match_data* data;
  pcre2_match_context* context;
  pcre2_jit_stack* jitStack;
  const PCRE2_SIZE* ovector;  // offsets of the last match

  Matcher()
      : re(expression()),
        data(pcre2_match_data_create_from_pattern(re.code, nullptr)),
        context(pcre2_match_context_create(nullptr)),
        jitStack(pcre2_jit_stack_create(32 * 1024, 256 * 1024 * 1024, nullptr)),
        ovector(pcre2_get_ovector_pointer(data)) {
    pcre2_jit_stack_assign(context, nullptr, jitStack);
  }
  ~Matcher() {
    pcre2_jit_stack_free(jitStack);
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
  }
  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;

  int match(std::string_view text, std::size_t start) {
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    if (re.jit) {
      const int rc = pcre2_jit_match(re.code, subject, text.size(), start, 0, data, context);
      if (rc != PCRE2_ERROR_JIT_STACKLIMIT) return rc;
    }
    return pcre2_match(re.code, subject, text.size(), start, PCRE2_NO_JIT, data, context);
  }
};

Cursor::Matcher& Cursor::threadMatcher() {
  thread_local Matcher matcher;
  return matcher;
}

Cursor::Cursor(std::string_view text) : text_(text), matcher_(threadMatcher()) {}

namespace {

// The bytes that can begin a match: the first letters of false, true and null in either case,
// the four brackets, the minus and the digits of a number, the quotation mark of a string.
constexpr std::array<bool, 256> makeTokenStarts() {
  std::array<bool, 256> starts{};
  for (const char c : std::string_view("fFtTnN{}[]-0123456789\"")) {
    starts[static_cast<unsigned char>(c)] = true;
  }
  return starts;
}
constexpr std::array<bool, 256> kTokenStarts = makeTokenStarts();

bool isBracket(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']';
}

// The first byte from at on that can begin a match. Indented documents are mostly blanks, so
// runs of blanks are passed eight at a time.
std::size_t tokenStart(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020;
  while (at < text.size()) {
    if (at + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, 8);
      const std::uint64_t others = word ^ kBlanks;  // nonzero bytes: not a blank
      if (others == 0) {
        at += 8;
        continue;
      }
      const int bits = std::endian::native == std::endian::little ? std::countr_zero(others)
                                                                  : std::countl_zero(others);
      at += static_cast<std::size_t>(bits / 8);
    }
    if (kTokenStarts[static_cast<unsigned char>(text[at])]) return at;
    ++at;
  }
  return at;
}

}  // namespace

// No match begins before the first byte that can begin one, and a bracket there is the match
// (the expression's alternative of the four brackets), so brackets are taken without running
// the expression; it finds every other token, from that byte on.
bool Cursor::next(Span& token) {
  if (failure_ != 0) return false;
  start_ = tokenStart(text_, start_);
  if (start_ >= text_.size()) return false;
  if (isBracket(text_[start_])) {
    token = Span{start_, 1};
    ++start_;
    return true;
  }
  const int rc = matcher_.match(text_, start_);
  if (rc < 0) {
    if (rc != PCRE2_ERROR_NOMATCH) failure_ = rc;
    start_ = text_.size();
    return false;
  }
  const PCRE2_SIZE* ovector = matcher_.ovector;
  token = Span{ovector[0], ovector[1] - ovector[0]};
  start_ = ovector[1];  // every alternative consumes at least one byte
  return true;
}

void Cursor::raiseFailure() const {
  if (failure_ != 0) {
    core::Activation act("JSON_TOKENIZE_STRING");
    matcherFailed(failure_, "JSON_TOKENIZE_STRING");
  }
}

std::vector<Span> tokenize(std::string_view text) {
  core::Activation act("JSON_TOKENIZE_STRING");
  Cursor cursor(text);
  std::vector<Span> spans;
  for (Span s{}; cursor.next(s);) spans.push_back(s);
  cursor.raiseFailure();
  return spans;
}

}  // namespace jsonkit::tokens
