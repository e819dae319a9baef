// STRSPLIT: a text cut into its tokens.
#include <rigprobe/core/activation.h>
#include <rigprobe/core/tools.h>
#include <rigprobe/toolbelt/strings.h>

namespace toolbelt {

// The same tokens as NUMTOKEN and TOKEN with skip width 1 would give one by one, collected in
// one pass.
core::Value STRSPLIT(const core::Value& cText, const core::Value& cDelim) {
  core::Activation act("STRSPLIT");
  core::Array result;
  if (!cText.isString()) return result;
  const std::string_view delim = cDelim.isNil() ? std::string_view(";") : cDelim.str();
  for (const std::string_view token : core::tokenize(cText.str(), delim, 1)) {
    result.add(core::Value(token));
  }
  return result;
}

}  // namespace toolbelt
