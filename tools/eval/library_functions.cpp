// The libraries leave calling by name to their applications (only the core registers its
// standard functions): an evaluator typed at is such an application, and registers all of them.
#include "library_functions.h"

#include <rigprobe/core/functions.h>
#include <rigprobe/jsonkit/diagnostics.h>
#include <rigprobe/jsonkit/facades.h>
#include <rigprobe/jsonkit/json.h>
#include <rigprobe/procrun/procrun.h>
#include <rigprobe/toolbelt/arrayfunctions.h>
#include <rigprobe/toolbelt/arraykonverter.h>
#include <rigprobe/toolbelt/arraylist.h>
#include <rigprobe/toolbelt/arrayqueue.h>
#include <rigprobe/toolbelt/arrayservice.h>
#include <rigprobe/toolbelt/dynamicobject.h>
#include <rigprobe/toolbelt/roundfix.h>
#include <rigprobe/toolbelt/stringbuilder.h>
#include <rigprobe/toolbelt/strings.h>
#include <rigprobe/toolbelt/temppath.h>
#include <rigprobe/toolbelt/tokenlist.h>

namespace rigprobe_eval {

namespace {

using core::positional;

// The functions that take their whole argument list.
using ListFn = core::Value (*)(core::Args&);

// A by-reference out-parameter at position n: the caller's cell when it supplied one.
core::Value* outCell(core::Args& a, int n) {
  // Hands the callee a pointer to the argument at position n, so it can store its result in that
  // cell. It is nullptr when the call did not supply that position.
  return a.has(n) ? &a[n] : nullptr;
}

// The second parameter is a pointer to a cell, not a value, so the argument list is unpacked here
// by hand.
core::Value jsonSerialize(core::Args& a) {
  return jsonkit::JSON_SERIALIZE(a.get(1), outCell(a, 2));
}
// Same as jsonSerialize: position 1 is the input, and the out-cell at position 2 is optional.
core::Value jsonUnserialize(core::Args& a) {
  return jsonkit::JSON_UNSERIALIZE(a.get(1), outCell(a, 2));
}

// The name under which texts call the function, with the function that receives the whole argument
// list.
struct Entry {
  const char* name;
  ListFn fn;
};

// positional<&f> adapts a function with separate parameters to ListFn. STRTRANVAR, STRTRANPOS and
// STRINGLIST already take Args&, so they are only cast. Class functions and plain functions are
// registered alike.
const Entry kLibraries[] = {
    // toolbelt: classes
    {"ARRAYLIST", positional<&toolbelt::ARRAYLIST>},
    {"ARRAYQUEUE", positional<&toolbelt::ARRAYQUEUE>},
    {"TOKENLIST", positional<&toolbelt::TOKENLIST>},
    {"DYNAMICOBJECT", positional<&toolbelt::DYNAMICOBJECT>},
    {"OOARRAYSERVICE", positional<&toolbelt::OOARRAYSERVICE>},
    {"ARRAYKONVERTER", positional<&toolbelt::ARRAYKONVERTER>},
    {"STRINGBUILDER", positional<&toolbelt::STRINGBUILDER>},
    {"ZVTEMP", positional<&toolbelt::ZVTEMP>},
    // toolbelt: functions
    {"AMOVE", positional<&toolbelt::AMOVE>},
    {"AMOVE2", positional<&toolbelt::AMOVE2>},
    {"ASWITCH", positional<&toolbelt::ASWITCH>},
    {"A2COMPARE", positional<&toolbelt::A2COMPARE>},
    {"ACOMPARE", positional<&toolbelt::ACOMPARE>},
    {"ARRAY2STRING", positional<&toolbelt::ARRAY2STRING>},
    {"ISDIRECTORY", positional<&toolbelt::ISDIRECTORY>},
    {"STRTRANVAR", static_cast<ListFn>(&toolbelt::STRTRANVAR)},
    {"STRTRANPOS", static_cast<ListFn>(&toolbelt::STRTRANPOS)},
    {"STRINGLIST", static_cast<ListFn>(&toolbelt::STRINGLIST)},
    {"STRINGMAX", positional<&toolbelt::STRINGMAX>},
    {"STRINGLINE", positional<&toolbelt::STRINGLINE>},
    {"STRTRANAT", positional<&toolbelt::STRTRANAT>},
    {"STRSPLIT", positional<&toolbelt::STRSPLIT>},
    {"ROUNDFIX", positional<&toolbelt::ROUNDFIX>},
    {"CURPATHTEMP", positional<&toolbelt::CURPATHTEMP>},
    // jsonkit
    {"JSON_SERIALIZE", jsonSerialize},
    {"JSON_ESCAPE_STRING", positional<&jsonkit::JSON_ESCAPE_STRING>},
    {"JSON_UNSERIALIZE", jsonUnserialize},
    {"JSON_UNESCAPE_STRING", positional<&jsonkit::JSON_UNESCAPE_STRING>},
    {"JSON_PRETTY_OUT", positional<&jsonkit::JSON_PRETTY_OUT>},
    {"JSON_CONDENSE_OUT", positional<&jsonkit::JSON_CONDENSE_OUT>},
    {"JSON_CONTAINER", positional<&jsonkit::JSON_CONTAINER>},
    {"OOJSONPARSER", positional<&jsonkit::OOJSONPARSER>},
    {"OOJSONCONTAINER", positional<&jsonkit::OOJSONCONTAINER>},
    {"ERRORINFOENTITY", positional<&jsonkit::ERRORINFOENTITY>},
    // procrun
    {"_TRUNPROCESS_BASE_", positional<&procrun::_TRUNPROCESS_BASE_>},
    {"TRUNPROCESS", positional<&procrun::TRUNPROCESS>},
    {"RUNPROC", positional<&procrun::RUNPROC>},
    {"RESUMETHREAD", positional<&procrun::RESUMETHREAD>},
    {"COLOR2HEX", positional<&procrun::COLOR2HEX>},
};

}  // namespace

// Registers each entry in table order. run in main calls this before any text is evaluated, so
// every text can call these names.
void registerLibraryFunctions() {
  for (const Entry& e : kLibraries) core::registerFunction(e.name, e.fn);
}

}  // namespace rigprobe_eval
