// The keys of a JSON_Container's properties as its JSON text gives them.
#pragma once

#include <string>

#include "property_table.h"
#include "string_literal.h"

namespace jsonkit::container {

// Keys are escaped like strings, so a key holding a quotation mark still gives valid JSON.
inline void appendKey(core::TextBuffer& out, const core::Value& key) {
  literal::appendQuoted(out, key.isString() ? key.str() : keyText(key).str());
}

}  // namespace jsonkit::container
