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

// The same after lead, the brace or comma before a pair.
inline void appendKey(core::TextBuffer& out, char lead, const core::Value& key) {
  if (key.isString()) {
    literal::appendQuotedAfter(out, lead, key.str());
  } else {
    literal::appendQuotedAfter(out, lead, keyText(key).str());
  }
}

// Appends the braces around the pairs of table (a PropertyTable, or anything with its size, key
// and value); appendValue (out, v) writes a property value.
template <class Table, class AppendValue>
void appendText(core::TextBuffer& out, Table& table, AppendValue&& appendValue) {
  out.put('{');
  // By position, re-reading the size: a caller's code run by a value may change this container.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) out.put(',');
    appendKey(out, table.key(i));
    out.put(':');
    appendValue(out, table.value(i));
  }
  out.put('}');
}

}  // namespace jsonkit::container
