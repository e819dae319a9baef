// The application-facing JSON entry points. Their writing, reading and property operations are
// guarded: a failure becomes an error report that the user is asked (CONFIRMBOX) to send; Yes
// posts it to the application's main form as event kJsonReportEvent, No hands its text to the
// main form's appInfo; the caller gets a neutral result ("" or NIL, or the container itself).
#pragma once

#include <cstdint>

#include <rigprobe/core/value.h>
#include <rigprobe/jsonkit/api.h>

namespace jsonkit {

// The application event carrying an ErrorInfoEntity as its first parameter.
inline constexpr std::int64_t kJsonReportEvent = 134219780;  // 0x8000804

// The class object of "ooJsonParser": class methods prettyOut, condenseOut, serialize
// (xVar, @lRecursionDetected) and unserialize (cJson, @lError). Defining the class raises
// std::bad_alloc only; serialize and unserialize report instead of raising, while prettyOut and
// condenseOut raise as JSON_PRETTY_OUT and JSON_CONDENSE_OUT. Memory that runs out where no
// report can be made (preparing the guarded call, or making the report itself) raises an
// ErrorObject (GenCode::Overflow) from any of the four.
JSONKIT_API core::Value OOJSONPARSER();
// The class object of "ooJsonContainer", a JSON_Container whose set_prop and get_prop are
// guarded (they report instead of raising, but for memory that runs out where no report can be
// made: GenCode::Overflow, as above); its set_prop returns the container. Defining the class
// raises std::bad_alloc only.
JSONKIT_API core::Value OOJSONCONTAINER();

}  // namespace jsonkit
