// The writer's entry for JSON_Container's json_escape_self, which writes its properties into its
// own buffer.
#pragma once

#include "core_internal/text_buffer.h"

#include "core/value.h"

namespace jsonkit::writer {

// Appends what JSON_SERIALIZE (v) returns: inside a writing run of this thread as a nested call
// of that run, otherwise as an outermost call of its own.
void append(core::TextBuffer& out, const core::Value& v);

}  // namespace jsonkit::writer
