// The two readers behind JSON_UNSERIALIZE: one for any text, by its tokens, and one for documents
// that are valid JSON, several times faster, on simdjson's first stage and a walk of its own that
// checks the grammar. The second gives exactly the value the first gives: it makes containers as
// the token reader's assembly does, from the same list of keys and values, and takes strings and
// numbers by the token reader's own rules. A differential test and a fuzz target hold the two to
// each other.
#pragma once

#include <optional>
#include <string_view>

#include <rigprobe/core/value.h>

namespace jsonkit::reading {

// The value of text when it is one JSON object or array, valid as a whole; nothing for any other
// text, which the token reader then reads. roomAfter is the number of bytes allocated after the
// text that may be read (see core::TextBuffer::roomAfter): with enough, the text is read where
// it is instead of from a copy.
std::optional<core::Value> readValidDocument(std::string_view text, std::size_t roomAfter = 0);

// The value of any text by its tokens, as JSON_UNSERIALIZE reads it; failed tells whether the
// text was not a sound document (it ended with containers open, closed one with the other kind
// of bracket or did not fit in memory). Defined in reader.cpp.
core::Value readByTokens(std::string_view text, bool& failed);

}  // namespace jsonkit::reading
