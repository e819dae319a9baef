// Reading a document that is valid JSON with a validating parser (simdjson), which is several
// times faster than cutting the text into tokens. It gives exactly the value the token reader
// gives: it feeds the same assembly the same events, and strings and numbers are taken by the
// token reader's own rules.
#pragma once

#include <optional>
#include <string_view>

#include "core/value.h"

namespace jsonkit::reading {

// The value of text when it is one JSON object or array, valid as a whole; nothing for any other
// text, which the token reader then reads.
std::optional<core::Value> readValidDocument(std::string_view text);

}  // namespace jsonkit::reading
