// ROUNDFIX: the rounded value's text without trailing decimal zeros, read back as a numeric.
#include <string>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/toolbelt/roundfix.h>

namespace toolbelt {

namespace {

// Zeros are dropped only from a plain decimal fraction (VAR2CHAR writes no exponents, and
// "nan" or "inf" have no point); the digits before the point are never touched.
void dropTrailingDecimalZeros(std::string& c) {
  const std::size_t point = c.find('.');
  if (point == std::string::npos) return;
  if (c.find_first_not_of("0123456789", point + 1) != std::string::npos) return;
  while (c.size() > point + 1 && c.back() == '0') c.pop_back();
  if (c.size() == point + 1) c.pop_back();
}

}  // namespace

core::Value ROUNDFIX(const core::Value& nValue, const core::Value& nDec) {
  core::Activation act("ROUNDFIX");
  std::string c(core::VAR2CHAR(core::ROUND(nValue, nDec)).str());
  dropTrailingDecimalZeros(c);
  return core::CHAR2VAR(core::Value(c), "N");
}

}  // namespace toolbelt
