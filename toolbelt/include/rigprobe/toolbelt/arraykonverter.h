// ArrayKonverter: a nested array as one line of text and back. Every element that is not an
// array is written as <type letter:VAR2CHAR text>; the reader rebuilds it with CHAR2VAR, code
// blocks by compiling their text. All work is done by class methods:
//
//   core::Value k = toolbelt::ARRAYKONVERTER();
//   core::Value text = k.send("arrayToString", core::Array{1, "ab"});  // {<N:1>,<C:ab>}
//   core::Value back = k.send("stringToArray", text);
//
// The format has no escaping: a value text holding ">" directly before "," or "}", or "<"
// directly after "{" or ",", does not come back whole. The reader skips what it does not
// recognise and never fails on the text itself; only the conversions of the leaves raise.
// Both directions run in loops, not recursion, so any depth of nesting is fine; an array that
// contains itself cannot be written and raises an argument error.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// The class object of "ArrayKonverter", defined on the first call; raises std::bad_alloc only.
// arrayToString raises an ErrorObject (GenCode::Argument) for a value that is no array,
// stringToArray for one that is no string.
//
// Messages of "ArrayKonverter", sent to its class object:
//
// | message | arguments | result |
// |---|---|---|
// | arrayToString (class) | aArray | the one-line array text of aArray |
// | stringToArray (class) | cText | the array read from the text |
// | _stringToArray (class) | cText, @nPos: where to read, advanced past what was read, oParentState | the array of one nesting level |
// | init | none (new) | the object; instances have no other use |
TOOLBELT_API core::Value ARRAYKONVERTER();

}  // namespace toolbelt
