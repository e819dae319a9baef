/*
 * Turns one token's text into its code and its value: classify reads the first byte, then the
 * exact lower-case words, and leaves everything else to numbers; valueOf builds the value for a
 * code, sending strings to the literal decoder and numbers to parseNumber.
 */
#include "token_value.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "container.h"
#include "string_literal.h"

namespace jsonkit::tokens {

Code classify(std::string_view token) noexcept {
  switch (token.empty() ? '\0' : token.front()) {
    case '{':
      return OpenObject;
    case '[':
      return OpenArray;
    case '}':
      return CloseObject;
    case ']':
      return CloseArray;
    case '"':
      return String;
    default:
      break;
  }
  // Only exact lower-case words match, so "TRUE" is classed as Number and parseNumber gives it 0.
  if (token == "true" || token == "false") return Logical;
  if (token == "null") return Null;
  return Number;
}

core::Value valueOf(std::string_view token, Code code) {
  switch (code) {
    case OpenObject:
      return core::Value(container::make());
    case OpenArray:
      return core::Value(core::Array());
    case String:
      return literal::decodedValue(token);
    case Number:
      return parseNumber(token);
    case Logical:
      return core::Value(token == "true");
    default:
      return core::Value();
  }
}

core::Value parseNumber(std::string_view token) {
  const char* first = token.data();
  const char* last = token.data() + token.size();
  std::int64_t n = 0;
  const auto whole = std::from_chars(first, last, n);  // stops at a point or an exponent
  // "12" ends here as an integer; "1.5" stops at the point, and "99999999999999999999" overflows
  // 64 bits, so both go on to the double conversion.
  if (whole.ec == std::errc() && whole.ptr == last) return core::Value(n);
  double d = 0;
  const auto r = std::from_chars(first, last, d);
  if (r.ec == std::errc() && r.ptr == last) return core::Value(d);
  // "1e999" lands here, and strtod turns it into infinity.
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: infinity or zero, as strtod gives them.
    return core::Value(std::strtod(std::string(token).c_str(), nullptr));
  }
  return core::Value(std::int64_t{0});
}

}  // namespace jsonkit::tokens
