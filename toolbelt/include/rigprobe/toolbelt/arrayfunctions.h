// Functions that move, switch, compare and join the elements of arrays. They change arrays in
// place (every holder sees the change), keep no state and take no lock.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// Moves the element at nPos to nPos + nOffset; the elements between shift towards the vacated
// place and the length stays. Both positions are checked before anything changes: a position
// outside the array raises the value core's bound error (GenCode::Bound). Returns aArray. An
// aArray that is no array, or a position that is no numeric, raises an ErrorObject
// (GenCode::Argument), as in all functions here.
TOOLBELT_API core::Value AMOVE(const core::Value& aArray, const core::Value& nPos,
                               const core::Value& nOffset);
// As AMOVE with the absolute target nTo; raises as AMOVE.
TOOLBELT_API core::Value AMOVE2(const core::Value& aArray, const core::Value& nFrom,
                                const core::Value& nTo);
// Exchanges two elements. Returns aArray. Raises as AMOVE.
TOOLBELT_API core::Value ASWITCH(const core::Value& aArray, const core::Value& nPos1,
                                 const core::Value& nPos2);
// The first two elements of both arrays are pairwise exactly equal; the second pair is read only
// when the first pair is equal. Arguments that are no arrays raise an ErrorObject
// (GenCode::Argument), arrays shorter than the pairs read GenCode::Bound.
TOOLBELT_API bool A2COMPARE(const core::Value& aFirst, const core::Value& aSecond);
// Same length and equal elements. With lCaseSensitive false, strings of the outer arrays compare
// without regard to case; nested arrays always compare case-sensitively. lCaseSensitive NIL is
// true. Arguments that are no arrays, or an lCaseSensitive that is neither NIL nor a logical,
// raise an ErrorObject (GenCode::Argument).
TOOLBELT_API bool ACOMPARE(const core::Value& aFirst, const core::Value& aSecond,
                           const core::Value& lCaseSensitive = core::Value());
// The string elements joined, cSep ("," when NIL) before each element once the text built so
// far is not empty. An aArray that is no array, or an element or cSep that is no string (they
// are not skipped), raises an ErrorObject (GenCode::Argument).
TOOLBELT_API core::Value ARRAY2STRING(const core::Value& aArray,
                                      const core::Value& cSep = core::Value());

}  // namespace toolbelt
