// The family's libraries made callable by name in the texts the tool evaluates.
#pragma once

namespace rigprobe_eval {

// Registers the exported functions and class functions of toolbelt, jsonkit and procrun under
// their names (the core's standard functions are registered when it loads). Raises
// std::bad_alloc only.
void registerLibraryFunctions();

}  // namespace rigprobe_eval
