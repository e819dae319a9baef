// Texts for display: STRINGMAX, STRINGLIST and STRINGLINE.
#include <string>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/text.h>
#include <rigprobe/toolbelt/strings.h>

namespace toolbelt {

// Keeps the result at most nMax long: a longer text with nMax above 3 gives nMax - 3 characters
// plus "...", so ("abcdefgh", 5) gives "ab..."; with nMax of 3 or less the text is only cut, with
// no dots.
core::Value STRINGMAX(const core::Value& cText, const core::Value& nMax) {
  core::Activation act("STRINGMAX");
  const core::Value ellipsisWidth(3);
  if (nMax > ellipsisWidth && core::LEN(cText) > nMax) {
    return core::LEFT(cText, nMax - ellipsisWidth) + core::Value("...");
  }
  return core::LEFT(cText, nMax);
}

// Each cell from 2 on becomes text (dates by DTOC, others as trimmed VAR2CHAR). Empty texts are
// skipped, and the separator goes only between kept texts, so (NIL, "a", "", "b") gives "a, b".
core::Value STRINGLIST(core::Args& args) {
  core::Activation act("STRINGLIST");
  const core::Value sep = args.get(1).isNil() ? core::Value(", ") : args.get(1);
  const std::string_view separator = sep.str();
  std::string out;
  for (int i = 2; i <= args.count(); ++i) {
    const core::Value& x = args.get(i);
    const core::Value text = x.isDate() ? core::DTOC(x) : core::ALLTRIM(core::VAR2CHAR(x));
    if (text.str().empty()) continue;
    if (!out.empty()) out.append(separator);
    out.append(text.str());
  }
  return core::Value(std::move(out));
}

core::Value STRINGLINE(const core::Value& cText, const core::Value& nWidth) {
  core::Activation act("STRINGLINE");
  // Cut first, trim next, join lines last: a line break cut in half stays as a lone CR.
  const core::Value width = nWidth.isNil() ? core::Value(40) : nWidth;
  return core::STRTRAN(core::ALLTRIM(core::LEFT(cText, width)), "\r\n", " ");
}

}  // namespace toolbelt
