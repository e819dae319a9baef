// Failed expectations show values as their type letter and text.
#pragma once

#include <ostream>

#include <rigprobe/core/convert.h>
#include <rigprobe/core/value.h>

namespace core {

inline void PrintTo(const Value& v, std::ostream* os) {
  *os << v.typeLetter() << ":" << VAR2CHAR(v).str();
}

}  // namespace core
