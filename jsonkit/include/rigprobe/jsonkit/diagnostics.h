// Error reports: the record of one failure and its German report text.
//
//   core::Value oInfo = core::newObject(jsonkit::ERRORINFOENTITY(), cTitle, cDescription, "7",
//                                       cTimestamp, core::Value(), oError, cCallStack);
//   std::string text = oInfo.send("toString").string();
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/jsonkit/api.h>

namespace jsonkit {

// The class object of "ErrorInfoEntity". new (cTitle, cDescription, cErrorTyp, cTimestamp,
// lCrashed, oError, cCallStack); toString gives the report text (Windows-1252, CR LF lines).
// Defining the class, making an entry and its text raise std::bad_alloc only.
//
// Messages of "ErrorInfoEntity":
//
// | message | arguments | result |
// |---|---|---|
// | init | cTitle, cDescription, cErrorTyp, cTimestamp, lCrashed (NIL: true), oError, cCallStack (new) | the object |
// | toString | none | the German report text (Windows-1252, CR LF lines) |
// | oErrorToString | oErr (NIL: oError) | the text of the error object's file name, description, operation, arguments and cargo; "" for no error object |
// | title | none (read only) | cTitle |
// | description, timestamp, typ, isCrashed, error, callstack | none to read, the new value to assign | cDescription, cTimestamp, cErrorTyp, lCrashed, oError, cCallStack |
JSONKIT_API core::Value ERRORINFOENTITY();

}  // namespace jsonkit
