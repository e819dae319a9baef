// The writer's entry for code that builds JSON text into a buffer of its own.
#pragma once

#include <string>

#include "core/value.h"

namespace jsonkit::writer {

// Appends what JSON_SERIALIZE (v) returns: inside a writing run of this thread as a nested call
// of that run, otherwise as an outermost call of its own.
void append(std::string& out, const core::Value& v);

}  // namespace jsonkit::writer
