// JSON string literals: writing a byte string as one and decoding one back to the bytes.
#pragma once

#include <string>
#include <string_view>

#include "core_internal/text_buffer.h"

namespace jsonkit::literal {

// Appends the JSON string literal of text, quotation marks included. The quotation mark, the
// reverse solidus and bytes below 32 are escaped as RFC 8259 asks; bytes above 127 become \u
// escapes of their Windows-1252 characters.
void appendQuoted(core::TextBuffer& out, std::string_view text);

// The bytes a string literal stands for. The enclosing quotation marks are dropped when present.
// Escapes that are not valid JSON are kept as they stand.
std::string decode(std::string_view literal);
// The same as a string value.
core::Value decodedValue(std::string_view literal);
// The string value of a literal's body (without its quotation marks) that holds an escape.
core::Value escapedValue(std::string_view body);

// Decodes the body of a literal (without its quotation marks) into out, which has room for
// body.size () bytes (decoding never lengthens a text); returns the decoded length.
std::size_t decodeBody(std::string_view body, char* out) noexcept;

}  // namespace jsonkit::literal
