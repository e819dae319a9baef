// The properties of a container whose class answers m_json_props or m_json_hash with methods of
// its own (a subclass that keeps them elsewhere, or computes them): the container's methods then
// read and assign those members by sending to the object, and work on what they answer as the
// list of pairs {key, value} and the string of 4-byte key hashes. A property is found as in the
// property table: its hash and its key text (without regard to case) are the searched ones.
#pragma once

#include <rigprobe/core/value.h>

namespace jsonkit::sent {

// Whether the object's class answers either member with a method other than JSON_Container's.
bool applies(core::ObjectView container);

// init: an empty list and an empty hash string.
void init(core::ObjectView container);
// set_prop and get_prop.
void set(core::ObjectView container, const core::Value& key, const core::Value& value);
core::Value get(core::ObjectView container, const core::Value& key);
// _toarray: a copy of the list (nested arrays copied), and the hash string into hash.
core::Value toArray(core::ObjectView container, core::Value& hash);
// json_escape_self.
core::Value text(core::ObjectView container);

}  // namespace jsonkit::sent
