// String functions: placeholder filling, shortening, joining, one-line display, counted
// case-insensitive replacement and splitting. None of them changes its arguments.
//
//   toolbelt::STRTRANVAR("Datei %1 von %2", 3, 7)     // "Datei 3 von 7"
//   toolbelt::STRTRANAT("Abc abc ABC", "abc", "x", 2)  // "Abc x x"
#pragma once

#include <utility>

#include "core/api.h"
#include "core/value.h"

namespace toolbelt {

// Functions with a variable argument list take the call's cells; the templates below build
// them from C++ arguments.
//
// STRTRANVAR: cText (cell 1) with every placeholder %k replaced by the trimmed text of cell
// k + 1 (dates by the date format setting, logicals "Ja"/"Nein", anything else VAR2CHAR). The
// longest placeholder wins (%12 is never read as %1 followed by "2"), and inserted texts are
// taken as they are: a "%1" inside a value is not replaced again.
CORE_EXPORT core::Value STRTRANVAR(core::Args& args);
// STRTRANPOS: as STRTRANVAR, with the values' texts not trimmed.
CORE_EXPORT core::Value STRTRANPOS(core::Args& args);
// STRINGLIST: the non-empty texts of cells 2 .. PCOUNT joined by cSep (cell 1, ", " when NIL).
CORE_EXPORT core::Value STRINGLIST(core::Args& args);

// The same functions with the arguments given as C++ values; they raise nothing of their own.
template <class... A>
core::Value STRTRANVAR(const core::Value& cText, A&&... values) {
  core::detail::ArgPack<sizeof...(A) + 1> pack(cText, std::forward<A>(values)...);
  core::Args args(pack.cells, static_cast<int>(sizeof...(A) + 1));
  return STRTRANVAR(args);
}
template <class... A>
core::Value STRTRANPOS(const core::Value& cText, A&&... values) {
  core::detail::ArgPack<sizeof...(A) + 1> pack(cText, std::forward<A>(values)...);
  core::Args args(pack.cells, static_cast<int>(sizeof...(A) + 1));
  return STRTRANPOS(args);
}
template <class... A>
core::Value STRINGLIST(const core::Value& cSep, A&&... values) {
  core::detail::ArgPack<sizeof...(A) + 1> pack(cSep, std::forward<A>(values)...);
  core::Args args(pack.cells, static_cast<int>(sizeof...(A) + 1));
  return STRINGLIST(args);
}

// cText cut to at most nMax characters; ending in "..." when it was cut and nMax > 3.
CORE_EXPORT core::Value STRINGMAX(const core::Value& cText, const core::Value& nMax);
// The first nWidth characters (40 when NIL), trimmed, with each CR LF turned into one blank.
CORE_EXPORT core::Value STRINGLINE(const core::Value& cText,
                                   const core::Value& nWidth = core::Value());
// cText with the occurrences of cSearch, found without regard to case, replaced by cReplace
// ("" when NIL): from occurrence nStart on (all when NIL or 0), at most nCount times (no limit
// when NIL or 0). Runs in one pass over cText.
CORE_EXPORT core::Value STRTRANAT(const core::Value& cText, const core::Value& cSearch,
                                  const core::Value& cReplace = core::Value(),
                                  const core::Value& nStart = core::Value(),
                                  const core::Value& nCount = core::Value());
// The tokens of cText separated by cDelim (";" when NIL), empty ones included, as a new array;
// an empty array when cText is not a string. Token rules: core::tokenize with skip width 1.
CORE_EXPORT core::Value STRSPLIT(const core::Value& cText,
                                 const core::Value& cDelim = core::Value());

}  // namespace toolbelt
