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

// The class object of "ooJsonParser". Defining the class raises
// std::bad_alloc only; serialize and unserialize report instead of raising, while prettyOut and
// condenseOut raise as JSON_PRETTY_OUT and JSON_CONDENSE_OUT. Memory that runs out where no
// report can be made (preparing the guarded call, or making the report itself) raises an
// ErrorObject (GenCode::Overflow) from any of the four.
//
// Messages of "ooJsonParser", sent to its class object:
//
// | message | arguments | result |
// |---|---|---|
// | prettyOut (class) | cJson | JSON_PRETTY_OUT (cJson) |
// | condenseOut (class) | cJson | JSON_CONDENSE_OUT (cJson) |
// | serialize (class) | xVar, @lRecursionDetected | the JSON text; "" after a failure, which is reported |
// | unserialize (class) | cJson, @lError | the value read; NIL after a failure, which is reported |
// | init | none (new) | the object |
JSONKIT_API core::Value OOJSONPARSER();
// The class object of "ooJsonContainer", a JSON_Container whose set_prop and get_prop are
// guarded (they report instead of raising, but for memory that runs out where no report can be
// made: GenCode::Overflow, as above); its set_prop returns the container. Defining the class
// raises std::bad_alloc only.
//
// Messages of "ooJsonContainer", besides those of JSON_Container:
//
// | message | arguments | result |
// |---|---|---|
// | set_prop | cKey, xValue | the container, also after a failure, which is reported |
// | get_prop | cKey | the value of the property; NIL after a failure, which is reported |
// | init | as JSON_Container's (new) | the container |
JSONKIT_API core::Value OOJSONCONTAINER();

}  // namespace jsonkit
