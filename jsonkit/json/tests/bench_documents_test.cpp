// The benchmark documents read, written and read again give an equal value.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

namespace {

using core::Value;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// test takes as a missing document and skips.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Equality of read values: the same structure, key texts and order, the same strings and
// integral numbers; floating numbers equal to the six decimals that the writer keeps.
::testing::AssertionResult sameValue(const Value& a, const Value& b, const std::string& path);

::testing::AssertionResult samePairs(const Value& a, const Value& b, const std::string& path) {
  // `_toarray` returns the object's key/value pairs in order, each a two-element array (key at 1,
  // value at 2), and fills its argument too; those filled values are compared first, then the
  // pairs are walked from index 1.
  Value ha;
  Value hb;
  const Value pa = a.send("_toarray", core::ref(ha));
  const Value pb = b.send("_toarray", core::ref(hb));
  if (ha != hb) return ::testing::AssertionFailure() << path << ": keys differ";
  for (std::size_t i = 1; i <= pa.array().size(); ++i) {
    const core::Array x = pa.array().at(i).array();
    const core::Array y = pb.array().at(i).array();
    const std::string here = path + "." + x.at(1).string();
    if (x.at(1) != y.at(1)) return ::testing::AssertionFailure() << here << ": key text";
    if (auto r = sameValue(x.at(2), y.at(2), here); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameValue(const Value& a, const Value& b, const std::string& path) {
  if (a.kind() != b.kind()) return ::testing::AssertionFailure() << path << ": kind";
  switch (a.kind()) {
    case core::Kind::Float:
      // The tolerance is absolute up to magnitude 1 and relative beyond it: for 0.25 the values
      // may differ by 5e-7, for 2000 by 1e-3.
      if (std::fabs(a.toDouble() - b.toDouble()) > 5e-7 * std::max(1.0, std::fabs(a.toDouble()))) {
        return ::testing::AssertionFailure() << path << ": " << a.toDouble() << " " << b.toDouble();
      }
      return ::testing::AssertionSuccess();
    case core::Kind::Array: {
      const core::Array x = a.array(), y = b.array();
      if (x.size() != y.size()) return ::testing::AssertionFailure() << path << ": length";
      // Arrays are indexed from 1, so the path of the third element reads "$[3]".
      for (std::int64_t i = 1; i <= static_cast<std::int64_t>(x.size()); ++i) {
        if (auto r = sameValue(x[i], y[i], path + "[" + std::to_string(i) + "]"); !r) return r;
      }
      return ::testing::AssertionSuccess();
    }
    case core::Kind::Object:
      return samePairs(a, b, path);
    default:
      // Strings, integral numbers and the remaining kinds must compare equal as values, with no
      // tolerance.
      if (a != b) return ::testing::AssertionFailure() << path << ": value";
      return ::testing::AssertionSuccess();
  }
}

class JsonBenchDocuments : public ::testing::TestWithParam<const char*> {};

TEST_P(JsonBenchDocuments, ReadWrittenAndReadAgainIsEqual) {
  const std::string text = slurp(std::string(JSONKIT_BENCH_DATA) + "/" + GetParam());
  // An empty text is taken to mean the document is absent rather than empty, so the case is
  // skipped, not failed.
  if (text.empty()) GTEST_SKIP() << "benchmark documents not found";
  Value lError;
  const Value first = jsonkit::JSON_UNSERIALIZE(Value(text), &lError);
  // The reader sets lError to false only when the whole text was read.
  ASSERT_EQ(lError, Value(false));
  const Value written = jsonkit::JSON_SERIALIZE(first);
  const Value second = jsonkit::JSON_UNSERIALIZE(written, &lError);
  ASSERT_EQ(lError, Value(false));
  EXPECT_TRUE(sameValue(first, second, "$"));
  // Once written, the text is a fixed point.
  EXPECT_EQ(jsonkit::JSON_SERIALIZE(second), written);
}

// Each file name becomes one instance of the test, read from the JSONKIT_BENCH_DATA directory.
INSTANTIATE_TEST_SUITE_P(Files, JsonBenchDocuments,
                         ::testing::Values("canada.json", "citm_catalog.json", "twitter.json",
                                           "escape_unicode.json", "small_objects.json",
                                           "float_arrays.json", "escaped_strings.json",
                                           "string_fields.json"));

}  // namespace
