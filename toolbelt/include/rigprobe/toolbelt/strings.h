// String functions: placeholder filling, shortening, joining, one-line display, counted
// case-insensitive replacement and splitting. None of them changes its arguments.
//
//   toolbelt::STRTRANVAR("Datei %1 von %2", 3, 7)     // "Datei 3 von 7"
//   toolbelt::STRTRANAT("Abc abc ABC", "abc", "x", 2)  // "Abc x x"
#pragma once

#include <utility>

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// Functions with a variable argument list take the call's cells; the templates below build
// them from C++ arguments.
//
// STRTRANVAR: cText (cell 1) with every placeholder %k replaced by the trimmed text of cell
// k + 1 (dates by the date format setting, logicals "Ja"/"Nein", anything else VAR2CHAR). The
// longest placeholder wins (%12 is never read as %1 followed by "2"), and inserted texts are
// taken as they are: a "%1" inside a value is not replaced again. With values to insert, a
// cText that is no string raises an ErrorObject (GenCode::Argument); alone it comes back as is.
TOOLBELT_API core::Value STRTRANVAR(core::Args& args);
// STRTRANPOS: as STRTRANVAR, with the values' texts not trimmed; raises as STRTRANVAR.
TOOLBELT_API core::Value STRTRANPOS(core::Args& args);
// STRINGLIST: the non-empty texts of cells 2 .. PCOUNT joined by cSep (cell 1, ", " when NIL).
// A cSep that is neither NIL nor a string raises an ErrorObject (GenCode::Argument).
TOOLBELT_API core::Value STRINGLIST(core::Args& args);

// The same functions with the arguments given as C++ values; they raise what the functions
// above raise, nothing of their own.
template <class... A>
core::Value STRTRANVAR(const core::Value& cText, A&&... values) {
  return core::callWithArgs([](core::Args& args) { return STRTRANVAR(args); }, cText,
                            std::forward<A>(values)...);
}
template <class... A>
core::Value STRTRANPOS(const core::Value& cText, A&&... values) {
  return core::callWithArgs([](core::Args& args) { return STRTRANPOS(args); }, cText,
                            std::forward<A>(values)...);
}
template <class... A>
core::Value STRINGLIST(const core::Value& cSep, A&&... values) {
  return core::callWithArgs([](core::Args& args) { return STRINGLIST(args); }, cSep,
                            std::forward<A>(values)...);
}

// cText cut to at most nMax characters; ending in "..." when it was cut and nMax > 3. A cText
// that is no string or an nMax that is no numeric raises an ErrorObject (GenCode::Argument).
TOOLBELT_API core::Value STRINGMAX(const core::Value& cText, const core::Value& nMax);
// The first nWidth characters (40 when NIL), trimmed, with each CR LF turned into one blank. A
// cText that is no string or an nWidth that is no numeric raises an ErrorObject
// (GenCode::Argument).
TOOLBELT_API core::Value STRINGLINE(const core::Value& cText,
                                    const core::Value& nWidth = core::Value());
// cText with the occurrences of cSearch, found without regard to case, replaced by cReplace
// ("" when NIL): from occurrence nStart on (all when NIL or 0), at most nCount times (no limit
// when NIL or 0). Runs in one pass over cText. A cSearch that is neither NIL nor a string
// raises an ErrorObject (GenCode::Argument); with a non-empty cSearch, so do a cText that is no
// string, a cReplace that is neither NIL nor a string and counts that are neither NIL nor
// numerics.
TOOLBELT_API core::Value STRTRANAT(const core::Value& cText, const core::Value& cSearch,
                                   const core::Value& cReplace = core::Value(),
                                   const core::Value& nStart = core::Value(),
                                   const core::Value& nCount = core::Value());
// The tokens of cText separated by cDelim (";" when NIL), empty ones included, as a new array;
// an empty array when cText is not a string. Token rules: core::tokenize with skip width 1. A
// cDelim that is neither NIL nor a string raises an ErrorObject (GenCode::Argument).
TOOLBELT_API core::Value STRSPLIT(const core::Value& cText,
                                  const core::Value& cDelim = core::Value());

}  // namespace toolbelt
