// STRTRANVAR and STRTRANPOS: numbered placeholders filled from the argument list.
#include <string>
#include <utility>
#include <vector>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/text.h>
#include <rigprobe/toolbelt/strings.h>

namespace toolbelt {

namespace {

core::Value placeholderText(const core::Value& x) {
  switch (x.typeLetter()) {
    case 'D':
      return core::DTOC(x);
    case 'L':
      return core::Value(x.logical() ? "Ja" : "Nein");
    default:
      return core::VAR2CHAR(x);
  }
}

// The placeholder number whose digits start at text[pos]: the longest run of digits that names
// one of the values 1 .. count, so %12 wins over %1. {0, 0} when the digits name none.
std::pair<std::size_t, std::size_t> placeholderAt(std::string_view text, std::size_t pos,
                                                  std::size_t count) {
  std::size_t best = 0, bestDigits = 0, number = 0;
  for (std::size_t i = pos; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10 + static_cast<std::size_t>(text[i] - '0');
    if (number == 0 || number > count)
      break;  // a leading zero names nothing; more digits only grow
    best = number;
    bestDigits = i - pos + 1;
  }
  return {best, bestDigits};
}

// One pass over the text: each placeholder of the original text is replaced once, and the
// inserted texts are never searched again.
core::Value fillPlaceholders(core::Args& args, bool trim) {
  const core::Value& cText = args.get(1);
  if (args.count() < 2) return cText;
  std::vector<core::Value> texts;
  texts.reserve(static_cast<std::size_t>(args.count() - 1));
  for (int k = 2; k <= args.count(); ++k) {
    core::Value t = placeholderText(args.get(k));
    texts.push_back(trim ? core::ALLTRIM(t) : std::move(t));
  }
  const std::string_view text = cText.str();
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (;;) {
    const std::size_t percent = text.find('%', pos);
    if (percent == std::string_view::npos) break;
    const auto [k, digits] = placeholderAt(text, percent + 1, texts.size());
    out.append(text.substr(pos, percent - pos));
    if (k == 0) {
      out += '%';
    } else {
      out.append(texts[k - 1].str());
    }
    pos = percent + 1 + digits;
  }
  out.append(text.substr(pos));
  return core::Value(std::move(out));
}

}  // namespace

core::Value STRTRANVAR(core::Args& args) {
  core::Activation act("STRTRANVAR");
  return fillPlaceholders(args, true);
}

core::Value STRTRANPOS(core::Args& args) {
  core::Activation act("STRTRANPOS");
  return fillPlaceholders(args, false);
}

}  // namespace toolbelt
