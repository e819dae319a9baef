// The writer's entries for JSON_Container's json_escape_self.
#pragma once

#include "core_internal/text_buffer.h"

#include <rigprobe/core/value.h>

namespace jsonkit::writer {

// Appends what JSON_SERIALIZE (v) returns: inside a writing run of this thread as a nested call
// of that run, otherwise as an outermost call of its own.
void append(core::TextBuffer& out, const core::Value& v);

// Appends the JSON object of the container c, its property values written as JSON_SERIALIZE
// writes them: inside a writing run of this thread as nested calls of that run, otherwise as an
// outermost call of its own. Takes c's lock only while it reads the properties.
void appendContainerText(core::TextBuffer& out, core::ObjectView c);

}  // namespace jsonkit::writer
