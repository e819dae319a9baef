// Deep identity of two values read from JSON, for the tests and the fuzz target that hold the two
// readers to the same result: the same kinds, integers exactly, floating numbers bit for bit
// (-0.0 is not 0.0), strings byte for byte, arrays element by element and JSON_Container objects
// property by property in order (key texts, values, the hash string). Objects left unclosed, which
// keep their keys and values unpaired, are not told apart: both readers report them as failed.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <rigprobe/core/value.h>
#include "core_internal/views.h"
#include "json/property_table.h"

namespace jsonkit::testing {

// Nothing when a and b are the same; otherwise where they first differ (path) and how.
inline std::optional<std::string> differenceOf(const core::Value& a, const core::Value& b,
                                               const std::string& path = "$") {
  auto differ = [&](const std::string& how) {
    return std::optional<std::string>(path + ": " + how);
  };
  if (a.kind() != b.kind()) {
    return differ(std::string("kind ") + a.typeLetter() + " vs " + b.typeLetter());
  }
  switch (a.kind()) {
    case core::Kind::Nil:
      return std::nullopt;
    case core::Kind::String:
      if (a.str() != b.str())
        return differ("string \"" + a.string() + "\" vs \"" + b.string() + "\"");
      return std::nullopt;
    case core::Kind::Integer:
      if (a.intUnchecked() != b.intUnchecked()) {
        return differ("integer " + std::to_string(a.intUnchecked()) + " vs " +
                      std::to_string(b.intUnchecked()));
      }
      return std::nullopt;
    case core::Kind::Float: {
      const auto x = std::bit_cast<std::uint64_t>(a.floatUnchecked());
      const auto y = std::bit_cast<std::uint64_t>(b.floatUnchecked());
      if (x != y) {
        char text[160];
        std::snprintf(text, sizeof text, "floating %.17g (%016llx) vs %.17g (%016llx)",
                      a.floatUnchecked(), static_cast<unsigned long long>(x), b.floatUnchecked(),
                      static_cast<unsigned long long>(y));
        return differ(text);
      }
      return std::nullopt;
    }
    case core::Kind::Logical:
      if (a.logical() != b.logical()) return differ("logical");
      return std::nullopt;
    case core::Kind::Date:
      if (a.dateValue() != b.dateValue()) return differ("date");
      return std::nullopt;
    case core::Kind::Array: {
      const core::ArrayItems& x = core::ArrayView(a).items();
      const core::ArrayItems& y = core::ArrayView(b).items();
      if (x.size() != y.size()) {
        return differ("length " + std::to_string(x.size()) + " vs " + std::to_string(y.size()));
      }
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (auto d = differenceOf(x[i], y[i], path + "[" + std::to_string(i) + "]")) return d;
      }
      return std::nullopt;
    }
    case core::Kind::Object: {
      PropertyTable x{core::ObjectView(a)};
      PropertyTable y{core::ObjectView(b)};
      if (!x.ownClass() || !y.ownClass()) return differ("not a JSON_Container");
      if (x.flat() != y.flat()) return differ("one keeps its properties as pairs");
      if (x.size() != y.size()) {
        return differ("properties " + std::to_string(x.size()) + " vs " + std::to_string(y.size()));
      }
      if (x.hashText() != y.hashText()) return differ("hash string");
      for (std::size_t i = 0; i < x.size(); ++i) {
        const std::string at = path + "{" + std::to_string(i) + "}";
        if (auto d = differenceOf(x.key(i), y.key(i), at + " key")) return d;
        if (auto d = differenceOf(x.value(i), y.value(i),
                                  at + " " + (x.key(i).isString() ? x.key(i).string() : "")))
          return d;
      }
      return std::nullopt;
    }
    default:
      if (a.identity() != b.identity()) return differ("identity");
      return std::nullopt;
  }
}

}  // namespace jsonkit::testing
