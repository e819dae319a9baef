// StringBuilder: text collected piece by piece, with CR LF line breaks.
//
//   core::Value sb = core::newObject(toolbelt::STRINGBUILDER());
//   sb.send("append", "Summe: ").send("append", 12).send("appendLine");
//   sb.send("toString");  // "Summe: 12\r\n"
//
// Values become text by fixed rules: strings as they are, dates by the date format setting,
// logicals "true"/"false", anything else VAR2CHAR. Appends take time in proportion to what they
// add, however long the text has grown. Methods take no lock: a builder shared between threads
// needs locking by its users.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// The class object of "StringBuilder". new(cText, nCapacity): the starting text ("" when NIL)
// and the longest text toString returns (0 or NIL: no limit). Defining the class raises
// std::bad_alloc only; its methods raise an ErrorObject (GenCode::Argument) for a starting text,
// capacity, insert position or replace argument of the wrong kind, and TRANSFORM's errors in
// appendFormat.
//
// Messages of "StringBuilder" (each append returns the builder, so calls chain):
//
// | message | arguments | result |
// |---|---|---|
// | init | cText: the starting text, nCapacity: the longest text toString gives (new) | the builder |
// | append | xValue | the builder |
// | appendLine | xValue (NIL: only the line break) | the builder |
// | appendLineValue | xValue: nothing for NIL or "", else a line break before it when the text is not empty | the builder |
// | appendFormat | xValue, cPicture: as TRANSFORM | the builder |
// | appendFormatLine | xValue, cPicture | the builder |
// | insert | xValue, nPos: after the first nPos bytes | the builder |
// | replace | cSearch, cReplace, nStart, nCount: as STRTRAN | the builder |
// | clear | none | the builder |
// | length | none | the length of the text |
// | toString | none | the text, cut to nCapacity when that is above 0 |
// | asArray | none | the lines of the text, as STRSPLIT with CR LF |
TOOLBELT_API core::Value STRINGBUILDER();

}  // namespace toolbelt
