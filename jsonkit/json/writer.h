// The writer's entries for JSON_Container, which writes its properties into the writer's buffer.
#pragma once

#include <string>

#include "core/value.h"

namespace jsonkit::writer {

// The writing context of an outermost call in progress on this thread.
struct Context;

// Appends what JSON_SERIALIZE (v) returns: inside a writing run of this thread as a nested call
// of that run, otherwise as an outermost call of its own.
void append(std::string& out, const core::Value& v);
// Appends the text of v as a nested call of the run that ctx belongs to. Returns whether a
// caller's code ran meanwhile, which may have changed anything.
bool appendNested(std::string& out, const core::Value& v, Context& ctx);

// To be called before a caller's code may run during the run (an error handler among it): the
// arrays and objects being written, which the writer reaches without references of its own,
// take one each.
void holdChain(Context& ctx);

}  // namespace jsonkit::writer
