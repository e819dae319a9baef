// Writing values as JSON text, reading JSON text into values, and reformatting JSON text.
//
//   core::Value lCycle;
//   std::string text = jsonkit::JSON_SERIALIZE(value, &lCycle).string();
//   core::Value lError;
//   core::Value back = jsonkit::JSON_UNSERIALIZE(text, &lError);
//
// JSON objects are read into JSON_Container objects; arrays into arrays; numbers without a
// fraction or exponent that fit in 64 bits into integral numerics, other numbers into floating
// ones. Texts are Windows-1252 bytes: bytes above 127 are written as \u escapes of their
// Windows-1252 characters and read back to the same bytes; a \u escape naming a character that
// Windows-1252 lacks is read as the replacement byte "?".
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/jsonkit/api.h>

namespace jsonkit {

// Nesting of arrays and objects beyond which JSON_SERIALIZE raises an error instead of
// exhausting the thread's stack.
inline constexpr int kMaxWriteDepth = 1000;

// The byte that stands for a \u escape naming a character outside Windows-1252.
inline constexpr char kReplacementByte = '?';

// The JSON text of any value. lRecursionDetected, when given, receives true after a value that
// contains itself was cut (written as null at the point of recurrence), and NIL otherwise.
// Calls made while another call of the same thread is writing (from json_escape_self methods)
// join that call's cycle detection and leave lRecursionDetected untouched. Raises an
// ErrorObject (GenCode::Overflow) for nesting beyond kMaxWriteDepth and for a text that does not
// fit in memory, and what a json_escape_self method raises.
JSONKIT_API core::Value JSON_SERIALIZE(const core::Value& xValue,
                                       core::Value* lRecursionDetected = nullptr);
// A complete JSON string literal of cText (NIL counts as ""). Another kind raises an ErrorObject
// (GenCode::Argument), a literal that does not fit in memory GenCode::Overflow.
JSONKIT_API core::Value JSON_ESCAPE_STRING(const core::Value& cText);

// The value of JSON text. lError, when given, receives false, or true when the text held no
// token, when a closing brace found no object to close, when a square bracket closed an object,
// when the text ended with arrays or objects still open, or when the value did not fit in
// memory; the value assembled so far is returned (containers never closed are not attached to
// their parents). Reading takes time linear in the text. A cJson that is neither NIL nor a
// string raises an ErrorObject (GenCode::Argument); every other failure, running out of memory
// included, sets lError instead of raising.
JSONKIT_API core::Value JSON_UNSERIALIZE(const core::Value& cJson, core::Value* lError = nullptr);
// The decoded content of a JSON string literal given with its quotation marks (NIL counts as
// ""). Another kind raises an ErrorObject (GenCode::Argument), a text that does not fit in
// memory GenCode::Overflow.
JSONKIT_API core::Value JSON_UNESCAPE_STRING(const core::Value& cText);

// Levels of nesting that JSON_PRETTY_OUT lays out on indented lines: containers nested deeper
// are written condensed, as JSON_CONDENSE_OUT writes them, on a line of the container at this
// level, so the laid-out text stays within a fixed multiple of the input's length.
inline constexpr int kPrettyIndentLimit = 32;

// JSON text laid out on indented lines (CR LF, three blanks per level, up to kPrettyIndentLimit),
// and without layout. Both take time linear in the text. Text that does not fit in memory
// raises an error (genCode Overflow), as any failure of the value core does; a cJson that is
// neither NIL nor a string raises an ErrorObject (GenCode::Argument).
JSONKIT_API core::Value JSON_PRETTY_OUT(const core::Value& cJson);
JSONKIT_API core::Value JSON_CONDENSE_OUT(const core::Value& cJson);

// The class object of "JSON_Container", the object type of JSON objects, defined on the first
// call; raises std::bad_alloc only. Its methods raise an ErrorObject (GenCode::Overflow) where
// memory runs out; assigning m_json_hash raises GenCode::Argument for a value that is no string,
// and a lookup that reaches a hash without its pair raises GenCode::Bound. A subclass may assign
// m_json_props and m_json_hash in either order, and add or remove pairs of the list in place;
// lookups follow the members as they stand. (Keys moved to other positions in place, without an
// assignment of m_json_hash after the move, can be missed.) A subclass that answers m_json_props, m_json_hash or m_unserialize_info
// with methods of its own (declared exported, so that the class's methods may reach them) has
// the class's methods send to those.
//
// Messages of "JSON_Container" (set_prop, get_prop and json_escape_self run under the object's
// SYNC lock; any other member name reads and assigns a property through GetNoIVar and SetNoIVar):
//
// | message | arguments | result |
// |---|---|---|
// | init | none (new) | the container, without properties |
// | set_prop | cKey, xValue: added at the end, or the value of the key replaced in place | NIL |
// | get_prop | cKey | the value of the property; NIL when there is none |
// | SetNoIVar | cName, xValue | as set_prop (NIL) |
// | GetNoIVar | cName | as get_prop |
// | json_escape_self | none | the JSON text of the container, written through JSON_SERIALIZE |
// | _toarray | @cHash: receives the hash string | a copy of the {key, value} pairs |
// | m_unserialize_step | xItem: a key or value the reader found | the container |
// | m_on_unserialize_pop | none: the keys and values collected become properties | the container; NIL when nothing was collected |
JSONKIT_API core::Value JSON_CONTAINER();

}  // namespace jsonkit
