// JSON_VALIDATE: one pass over the text, driven by what may come next, with the open arrays and
// objects on a fixed stack of bytes, so that no text (however deep or long) costs recursion or
// memory; the position of a fault is turned into line and column only once it is found.
#include <array>

#include <rigprobe/jsonkit/validate.h>

namespace jsonkit {

namespace {

// "nesting deeper than <kMaxValidateDepth> levels", spelled out when compiled.
constexpr auto kDepthReason = [] {
  std::array<char, 48> text{};
  std::size_t n = 0;
  for (const char c : std::string_view("nesting deeper than ")) text[n++] = c;
  char digits[12];
  int count = 0;
  for (int d = kMaxValidateDepth; d > 0; d /= 10) digits[count++] = static_cast<char>('0' + d % 10);
  while (count > 0) text[n++] = digits[--count];
  for (const char c : std::string_view(" levels")) text[n++] = c;
  return text;
}();

constexpr const char* kEndOfText = "unexpected end of the text";
constexpr const char* kEndInString = "string not closed at the end of the text";
constexpr const char* kBadUtf8 = "invalid UTF-8";

// What the next non-blank byte may be.
enum class Want : unsigned char {
  Value,           // a value: at the start, after a colon
  ElementOrClose,  // after [
  ElementAfterComma,
  KeyOrClose,  // after {
  KeyAfterComma,
  Colon,
  CommaOrClose,  // after a value inside an array or object
  End,           // after the top-level value
};

bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool isHex(unsigned char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The bytes allowed after the first byte of a UTF-8 sequence: how many follow, and the range
// of the second (which excludes overlong forms, encoded surrogates and values above U+10FFFF).
struct Utf8Lead {
  int continuations;
  unsigned char low, high;
};

constexpr Utf8Lead utf8Lead(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};  // a continuation byte, C0, C1 or F5 and above: never a first byte
}

class Checker {
 public:
  explicit Checker(std::string_view text) noexcept : text_(text) {}

  JsonValidation run() noexcept {
    if (text_.starts_with("\xEF\xBB\xBF")) return fault(0, "byte order mark before the value");
    Want want = Want::Value;
    for (;;) {
      while (at_ < text_.size() && isBlank(byte(at_))) ++at_;
      if (at_ == text_.size()) {
        if (want == Want::End) return JsonValidation{};
        // A value is wanted at depth 0 only before anything but blanks was read.
        return fault(at_, depth_ == 0 && want == Want::Value
                              ? "no value: the text is empty or only whitespace"
                              : kEndOfText);
      }
      const unsigned char c = byte(at_);
      switch (want) {
        case Want::End:
          return fault(at_, "unexpected text after the value");
        case Want::Colon:
          if (c != ':') return fault(at_, "expected ':' after the key");
          ++at_;
          want = Want::Value;
          continue;
        case Want::CommaOrClose: {
          const unsigned char open = stack_[depth_ - 1];
          if (c == ',') {
            ++at_;
            want = open == '{' ? Want::KeyAfterComma : Want::ElementAfterComma;
            continue;
          }
          if (c == closer(open)) {
            want = close();
            continue;
          }
          return fault(at_, open == '{' ? "expected ',' or '}'" : "expected ',' or ']'");
        }
        case Want::KeyOrClose:
        case Want::KeyAfterComma:
          if (c == '}') {
            if (want == Want::KeyAfterComma) return fault(at_, "trailing comma before '}'");
            want = close();
            continue;
          }
          if (c != '"') return fault(at_, "expected a string as the key");
          if (!string()) return fault_;
          want = Want::Colon;
          continue;
        case Want::ElementOrClose:
        case Want::ElementAfterComma:
          if (c == ']') {
            if (want == Want::ElementAfterComma) return fault(at_, "trailing comma before ']'");
            want = close();
            continue;
          }
          [[fallthrough]];
        case Want::Value:
          if (!value(c, want)) return fault_;
          continue;
      }
    }
  }

 private:
  unsigned char byte(std::size_t i) const noexcept { return static_cast<unsigned char>(text_[i]); }
  static unsigned char closer(unsigned char open) noexcept { return open == '{' ? '}' : ']'; }

  Want afterValue() const noexcept { return depth_ == 0 ? Want::End : Want::CommaOrClose; }

  Want close() noexcept {
    ++at_;
    --depth_;
    return afterValue();
  }

  // The value that starts with c at at_; sets want to what may follow it. False on a fault.
  bool value(unsigned char c, Want& want) noexcept {
    switch (c) {
      case '[':
      case '{':
        if (depth_ == kMaxValidateDepth) return failed(at_, kDepthReason.data());
        stack_[depth_++] = c;
        ++at_;
        want = c == '[' ? Want::ElementOrClose : Want::KeyOrClose;
        return true;
      case '"':
        if (!string()) return false;
        break;
      case 't':
        if (!literal("true")) return false;
        break;
      case 'f':
        if (!literal("false")) return false;
        break;
      case 'n':
        if (!literal("null")) return false;
        break;
      default:
        if (c != '-' && !isDigit(c)) return failed(at_, "expected a value");
        if (!number()) return false;
    }
    want = afterValue();
    return true;
  }

  bool literal(std::string_view word) noexcept {
    for (const char w : word) {
      if (at_ == text_.size()) return failed(at_, kEndOfText);
      if (text_[at_] != w) return failed(at_, "invalid literal (true, false or null)");
      ++at_;
    }
    return true;
  }

  bool digits(const char* reason) noexcept {
    if (at_ == text_.size()) return failed(at_, kEndOfText);
    if (!isDigit(byte(at_))) return failed(at_, reason);
    while (at_ < text_.size() && isDigit(byte(at_))) ++at_;
    return true;
  }

  bool number() noexcept {
    if (byte(at_) == '-') ++at_;
    if (at_ < text_.size() && byte(at_) == '0') {
      ++at_;
      if (at_ < text_.size() && isDigit(byte(at_))) return failed(at_, "leading zero in a number");
    } else if (!digits("expected a digit after '-'")) {
      return false;
    }
    if (at_ < text_.size() && byte(at_) == '.') {
      ++at_;
      if (!digits("expected a digit after the decimal point")) return false;
    }
    if (at_ < text_.size() && (byte(at_) == 'e' || byte(at_) == 'E')) {
      ++at_;
      if (at_ < text_.size() && (byte(at_) == '+' || byte(at_) == '-')) ++at_;
      if (!digits("expected a digit in the exponent")) return false;
    }
    return true;
  }

  // The string literal whose opening quotation mark is at at_.
  bool string() noexcept {
    const std::size_t n = text_.size();
    ++at_;
    for (;;) {
      if (at_ == n) return failed(at_, kEndInString);
      const unsigned char b = byte(at_);
      if (b == '"') {
        ++at_;
        return true;
      }
      if (b == '\\') {
        if (!escape()) return false;
      } else if (b < 0x20) {
        return failed(at_, "control character in a string (must be escaped)");
      } else if (b < 0x80) {
        ++at_;
      } else if (!utf8()) {
        return false;
      }
    }
  }

  // The escape whose backslash is at at_.
  bool escape() noexcept {
    const std::size_t n = text_.size();
    if (at_ + 1 == n) return failed(n, kEndInString);
    switch (byte(at_ + 1)) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        at_ += 2;
        return true;
      case 'u':
        for (std::size_t k = at_ + 2; k < at_ + 6; ++k) {
          if (k == n) return failed(n, kEndInString);
          if (!isHex(byte(k))) return failed(k, "expected four hex digits after \\u");
        }
        at_ += 6;
        return true;
      default:
        return failed(at_ + 1, "invalid escape (only \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u)");
    }
  }

  // The multi-byte sequence whose first byte is at at_.
  bool utf8() noexcept {
    const Utf8Lead lead = utf8Lead(byte(at_));
    if (lead.continuations == 0 || text_.size() - at_ <= std::size_t(lead.continuations)) {
      return failed(at_, kBadUtf8);
    }
    const unsigned char second = byte(at_ + 1);
    if (second < lead.low || second > lead.high) return failed(at_, kBadUtf8);
    for (int k = 2; k <= lead.continuations; ++k) {
      if ((byte(at_ + k) & 0xC0) != 0x80) return failed(at_, kBadUtf8);
    }
    at_ += 1 + lead.continuations;
    return true;
  }

  bool failed(std::size_t offset, const char* reason) noexcept {
    fault_ = fault(offset, reason);
    return false;
  }

  JsonValidation fault(std::size_t offset, const char* reason) const noexcept {
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
      const char c = text_[i];
      if (c == '\n' || (c == '\r' && (i + 1 == text_.size() || text_[i + 1] != '\n'))) {
        ++line;
        lineStart = i + 1;
      }
    }
    return {false, offset, line, offset - lineStart + 1, reason};
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int depth_ = 0;
  JsonValidation fault_;
  std::array<unsigned char, kMaxValidateDepth> stack_;  // '[' or '{' of each open container
};

}  // namespace

JsonValidation JSON_VALIDATE(std::string_view text) noexcept {
  return Checker(text).run();
}

}  // namespace jsonkit
