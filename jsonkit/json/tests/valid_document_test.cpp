// The reader of valid documents against the token reader: whenever it gives a value, that value
// is exactly the token reader's, read without failure. Tables of edge cases, the benchmark
// documents and random valid documents.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <rigprobe/core/core.h>
#include "json/tests/same_value.h"
#include "json/valid_document.h"

namespace {

using core::Value;
using jsonkit::reading::readByTokens;
using jsonkit::reading::readValidDocument;

// The outcome a case asks of the valid reader. The token reader must read without failure only
// when the valid reader gives a value.
enum class Expect {
  Value,     // the valid reader gives a value
  Declined,  // it gives nothing; the token reader reads the text
  Either,    // either is sound; a value it gives must agree
};

// Whether text reads to the same value by both readers, and as expected of the valid one.
::testing::AssertionResult readsAlike(const std::string& text, Expect expect) {
  // Both readers run on every text, even one that is meant to be declined. The token reader's
  // result matters only when the valid reader gives a value.
  const std::optional<Value> valid = readValidDocument(text);
  bool failed = false;
  const Value byTokens = readByTokens(text, failed);
  // A declined text passes unless the case demands a value, so Either accepts declining.
  if (!valid) {
    if (expect == Expect::Value) return ::testing::AssertionFailure() << "declined";
    return ::testing::AssertionSuccess();
  }
  // A value was given, so it must also be one the token reader reached without failing.
  if (expect == Expect::Declined) return ::testing::AssertionFailure() << "not declined";
  if (failed) return ::testing::AssertionFailure() << "the token reader failed";
  // differenceOf gives something that is unset when the values agree. When set, it is streamed as
  // the place they differ.
  if (auto d = jsonkit::testing::differenceOf(*valid, byTokens)) {
    return ::testing::AssertionFailure() << "valid reader vs token reader at " << *d;
  }
  return ::testing::AssertionSuccess();
}

struct Case {
  const char* name;
  std::string text;
  Expect expect;
};

// Concatenates n copies of unit. A count of zero or less gives an empty string.
std::string repeat(std::string_view unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// levels brackets around a single 1. For example, 2 gives "[[1]]".
std::string nestedArrays(int levels) {
  return repeat("[", levels) + "1" + repeat("]", levels);
}

// levels objects deep, the innermost empty. For example, 3 gives {"a":{"a":{}}}: two wrappers
// around "{}".
std::string nestedObjects(int levels) {
  return repeat("{\"a\":", levels - 1) + "{}" + repeat("}", levels - 1);
}

// EXPECT rather than ASSERT, so every case in the table runs. A failure prints the case's name and
// text.
void checkAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_TRUE(readsAlike(c.text, c.expect)) << c.name << ": " << c.text;
}

// The comparison itself tells apart what a faulty reader could confuse.
TEST(JsonValidDocument, ComparisonTellsReadValuesApart) {
  // Each pair reads to values that must differ: by sign of zero, integral or floating kind, the
  // last bit of a double, letter case, a trailing NUL, length, type, key case, member order or a
  // nested sign.
  const std::pair<const char*, const char*> pairs[] = {
      {"[0.0]", "[-0.0]"},
      {"[1]", "[1.0]"},
      {"[0.1]", "[0.10000000000000002]"},
      {R"(["a"])", R"(["A"])"},
      {R"(["a"])", R"(["a\u0000"])"},
      {"[[1]]", "[[1,2]]"},
      {"[true]", "[1]"},
      {"[null]", "[{}]"},
      {R"({"a":1})", R"({"A":1})"},
      {R"({"a":1})", R"({"a":2})"},
      {R"({"a":1,"b":2})", R"({"b":2,"a":1})"},
      {R"({"a":{"b":[1]}})", R"({"a":{"b":[-1]}})"},
  };
  // Each text in a pair is read by the token reader alone. The comparison must find a difference
  // between the two, but none between a text and a second reading of itself.
  for (const auto& [first, second] : pairs) {
    bool failed = false;
    const Value a = readByTokens(first, failed);
    const Value b = readByTokens(second, failed);
    EXPECT_TRUE(jsonkit::testing::differenceOf(a, b)) << first << " vs " << second;
    EXPECT_FALSE(jsonkit::testing::differenceOf(a, readByTokens(first, failed))) << first;
  }
}

// Cases marked Either lie where the valid reader may decline. When it gives a value there, the
// value must still be the token reader's.
TEST(JsonValidDocument, NumbersReadAsTheTokenReaderReadsThem) {
  checkAll({
      {"minus zero is integral zero", "[-0]", Expect::Value},
      {"floating minus zero keeps its sign", "[-0.0]", Expect::Value},
      {"zero with exponent", "[0e5,-0E-5,0.0e0]", Expect::Value},
      {"capital exponent", "[1E5,1E+5,1e-7]", Expect::Value},
      {"largest integer", "[9223372036854775807,-9223372036854775808]", Expect::Value},
      {"just past int64 is floating", "[9223372036854775808]", Expect::Value},
      {"largest 64-bit unsigned", "[18446744073709551615]", Expect::Value},
      {"beyond 64 bits", "[18446744073709551616,-9223372036854775809]", Expect::Either},
      {"many digits beyond 64 bits", "[123456789012345678901234567890]", Expect::Either},
      {"near the double range's end", "[1e308,1.7976931348623157e308,-1e308]", Expect::Value},
      {"smallest subnormal", "[4.9e-324,5e-324,2.4703282292062328e-324]", Expect::Value},
      {"smallest normal", "[2.2250738585072014e-308,2.2250738585072011e-308]", Expect::Value},
      {"underflow to zero", "[1e-400,-1e-400]", Expect::Either},
      {"decimal fractions", "[0.1,0.2,0.30000000000000004,3.141592653589793]", Expect::Value},
      {"17-digit mantissas", "[1.2345678901234567,9.9999999999999999e22,0.10000000000000001]",
       Expect::Value},
      // The parser leaves these at zero; they are read again by their tokens.
      {"mantissas beyond 19 digits",
       "[1.2345678901234567890123,0.12345678901234567890123,12345678901234567890.5,"
       "1111111111111111111111111111111.5e-20,-9.9999999999999999999e22,"
       "1.00000000000000011102230246251565404236316680908203125]",
       Expect::Value},
      {"halfway cases", "[9007199254740993,9007199254740993.0,2.5e-324]", Expect::Value},
      {"long mantissa", "[" + repeat("1", 400) + ".5e-380]", Expect::Either},
      {"integral floating near 2^63", "[9223372036854775807.0,9.3e18,-9.3e18]", Expect::Value},
      {"exponent with leading zeros", "[1e0005,1e-0005]", Expect::Value},
  });
}

// Escapes, raw UTF-8 and keys that differ only in case or spelling must read to the same strings
// and members as the token reader gives.
TEST(JsonValidDocument, StringsAndKeysReadAsTheTokenReaderReadsThem) {
  checkAll({
      {"simple escapes", R"(["\" \\ \/ \b \f \n \r \t"])", Expect::Value},
      {"unicode escapes to the code page", R"(["\u00e9\u20ac\u0041\u0000\u007f\u0080\u00ff"])",
       Expect::Value},
      {"surrogate pair", R"(["\ud83d\ude00"])", Expect::Value},
      {"lone surrogates", R"(["\ud800","\udc00x","\ud83d","\ude00\ud83d"])", Expect::Value},
      {"upper-case hex digits", R"(["\u00E9\uD83D\uDE00"])", Expect::Value},
      {"raw UTF-8", "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"]", Expect::Value},
      {"keys differing in case", R"({"Key":1,"key":2,"KEY":3,"kEy":{"a":1,"A":2}})", Expect::Value},
      {"escaped and raw spelling of one key", R"({"\u004bey":1,"key":2,"k\u0065y":3})",
       Expect::Value},
      {"duplicate keys", R"({"a":1,"b":2,"a":3,"a":[4]})", Expect::Value},
      {"keys with escapes and UTF-8",
       "{\"\\n\":1,\"\\u00e9\":2,\"\xc3\xa9\":3,\"\xc3\x89\":4,\"\\u00c9\":5}", Expect::Value},
      {"empty key and string", R"({"":"","":[""]})", Expect::Value},
      {"escape letters in other case", R"(["\B\N\U00e9"])", Expect::Either},
      // Long ones are decoded in room of their own, their plain runs sixteen bytes at a time.
      {"long text of escapes among plain runs",
       "[\"" + repeat(R"(abcdefghijklmnopqrstuvwxyz\n\u00e9\"\u0416\ud83d\ude00/\\)", 40) + "\"]",
       Expect::Value},
      // The reader guesses each key from the objects before; a wrong guess must never stand.
      {"repeated objects whose keys change order and spelling",
       R"([{"a":1,"b":2},{"a":3,"b":4},{"b":5,"a":6},{"ab":7,"a":8},{"a\u0062":9,"b":10},)"
       R"({"a":11,"b\"":12},{"A":13,"b":14},{"a":15},{"a":16,"b":17,"c":18}])",
       Expect::Value},
      {"objects under different keys",
       R"({"x":{"k":1,"l":{"k":2,"m":3}},"y":[{"k":4},{"l":5},[{"k":6}]],"x":{"l":7}})",
       Expect::Value},
  });
}

// At 512 levels or fewer, both for arrays and for objects, the valid reader must give a value.
// From 513 on it may decline.
TEST(JsonValidDocument, StructureReadsAsTheTokenReaderReadsIt) {
  checkAll({
      {"empty object", "{}", Expect::Value},
      {"empty array", "[]", Expect::Value},
      {"empty containers nested", R"({"a":{},"b":[],"c":[{},[]]})", Expect::Value},
      {"words", "[true,false,null]", Expect::Value},
      // An object that names a property twice keeps the first place and key and the last value,
      // also when its nested objects use the same keys between the two.
      {"repeated keys",
       R"([{"a":{"a":1,"A":2},"x":0,"A":3},{"b":[{"B":1,"b":2}],"B":{"b":4}},{"a":5,"A":6}])",
       Expect::Value},
      {"repeated keys of equal hashes", R"({"codding":1,"gnu":2,"GNU":3,"Codding":4})",
       Expect::Value},
      // Larger objects are checked by another way than small ones.
      {"repeated keys in larger objects",
       R"([{"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"K1":9},)"
       R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k\u0038":8,"k8":9,"x":{"k1":1}},)"
       R"({"a":{"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8},"b":1,"c":2,"d":3,)"
       R"("e":4,"f":5,"g":6,"A":{"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"K7":8}}])",
       Expect::Value},
      {"whitespace everywhere",
       " \t\n\r{ \t\n\r\"a\" \t\n\r: \t\n\r[ \t\n\r1 \t\n\r, \t\n\r-2.5e3 \t\n\r, \t\n\r\"x\" "
       "\t\n\r, \t\n\rtrue \t\n\r] \t\n\r, \t\n\r\"b\"\t:\tnull\t} \t\n\r",
       Expect::Value},
      {"511 levels of arrays", nestedArrays(511), Expect::Value},
      {"512 levels of arrays", nestedArrays(512), Expect::Value},
      {"513 levels of arrays", nestedArrays(513), Expect::Either},
      {"514 levels of arrays", nestedArrays(514), Expect::Either},
      {"2000 levels of arrays", nestedArrays(2000), Expect::Either},
      {"511 levels of objects", nestedObjects(511), Expect::Value},
      {"512 levels of objects", nestedObjects(512), Expect::Value},
      {"513 levels of objects", nestedObjects(513), Expect::Either},
      {"2000 levels of objects", nestedObjects(2000), Expect::Either},
  });
}

// Each text here must be declined, whatever the token reader makes of it.
TEST(JsonValidDocument, DeclinesWhatIsNotOneValidObjectOrArray) {
  using namespace std::string_literals;
  checkAll({
      {"integer at the top", "1", Expect::Declined},
      {"minus zero at the top", "-0", Expect::Declined},
      {"string at the top", R"("a")", Expect::Declined},
      {"word at the top", " true ", Expect::Declined},
      {"null at the top", "null", Expect::Declined},
      {"empty text", "", Expect::Declined},
      {"blanks only", " \n\t", Expect::Declined},
      {"trailing word", "[1] x", Expect::Declined},
      {"second document", "[1] [2]", Expect::Declined},
      {"second object", "{} {}", Expect::Declined},
      {"superfluous closer", "[1]]", Expect::Declined},
      {"superfluous brace", "{}}", Expect::Declined},
      {"trailing NUL", "[1]\0"s, Expect::Declined},
      {"byte order mark", "\xef\xbb\xbf[1]", Expect::Declined},
      {"control byte in a string", "[\"a\x01z\"]", Expect::Declined},
      {"NUL in a string", "[\"a\0z\"]"s, Expect::Declined},
      {"line feed in a string", "[\"a\nz\"]", Expect::Declined},
      // The token scanner takes a raw TAB inside a literal; JSON does not, so the text is left
      // to the token reader.
      {"raw TAB in a string", "[\"a\tz\"]", Expect::Declined},
      {"raw TAB in a key", "{\"a\tz\":1}", Expect::Declined},
      {"unknown escape", R"(["\x"])", Expect::Declined},
      {"unknown escape after another", R"(["\n\x"])", Expect::Declined},
      {"short unicode escape after another", R"(["\t\u12"])", Expect::Declined},
      {"unknown escape far into a long text", "[\"\\n" + repeat("abcdefgh", 80) + "\\q\"]",
       Expect::Declined},
      {"short unicode escape", R"(["\u12"])", Expect::Declined},
      {"unicode escape with a non-hex digit", R"(["\u12G4"])", Expect::Declined},
      {"unknown escape in a key", R"({"\q":1})", Expect::Declined},
      {"unclosed array", "[1", Expect::Declined},
      {"unclosed inner array", "[1,[2]", Expect::Declined},
      {"unclosed object", R"({"a":1)", Expect::Declined},
      {"unclosed string", R"(["a)", Expect::Declined},
      {"object closed by a bracket", R"({"a":1])", Expect::Declined},
      {"array closed by a brace", "[1}", Expect::Declined},
      {"invalid UTF-8 byte", "[\"\xff\"]", Expect::Declined},
      {"cut UTF-8 sequence", "[\"\xc3\"]", Expect::Declined},
      {"encoded surrogate", "[\"\xed\xa0\x80\"]", Expect::Declined},
      {"overlong encoding", "[\"\xc0\xaf\"]", Expect::Declined},
      {"number beyond the double range", "[1e400]", Expect::Declined},
      {"negative number beyond the double range", "[-1e400]", Expect::Declined},
      {"trailing comma", "[1,]", Expect::Declined},
      {"leading zero", "[01]", Expect::Declined},
      {"fraction without digits", "[1.]", Expect::Declined},
      {"fraction without integral part", "[.5]", Expect::Declined},
      {"missing comma", "[1 2]", Expect::Declined},
      {"missing colon", R"({"a" 1})", Expect::Declined},
      {"number key", "{1:2}", Expect::Declined},
      {"word in other case", "[TRUE]", Expect::Declined},
      {"cut word", "[nul]", Expect::Declined},
      {"single quotes", "['a']", Expect::Declined},
  });
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The parameter is the file name of one benchmark document.
class JsonValidDocumentBench : public ::testing::TestWithParam<const char*> {};

TEST_P(JsonValidDocumentBench, ReadsAsTheTokenReaderReadsIt) {
  // JSONKIT_BENCH_DATA supplies the directory; the file name is appended after a slash.
  const std::string text = slurp(std::string(JSONKIT_BENCH_DATA) + "/" + GetParam());
  // An empty text, whether the file is missing or empty, skips the test rather than failing it.
  if (text.empty()) GTEST_SKIP() << "benchmark documents not found";
  EXPECT_TRUE(readsAlike(text, Expect::Value));
}

// One test instance for each named document in the benchmark directory.
INSTANTIATE_TEST_SUITE_P(Documents, JsonValidDocumentBench,
                         ::testing::Values("canada.json", "citm_catalog.json", "twitter.json",
                                           "escape_unicode.json", "small_objects.json",
                                           "float_arrays.json", "escaped_strings.json",
                                           "string_fields.json"));

// Random valid JSON documents. A document the valid reader may decline is marked: integers beyond
// 64 bits, numbers beyond the double range, nesting past what its walk takes.
class RandomDocument {
 public:
  // The same seed gives the same sequence of documents on every run.
  explicit RandomDocument(std::uint64_t seed) : rng_(seed) {}

  // Resets the text and the flag, then builds an object or an array root with equal chance, with
  // optional blanks around it. declinable reports whether any part of it was marked.
  std::string make(bool& declinable) {
    text_.clear();
    declinable_ = false;
    blanks();
    if (below(2) == 0) {
      object(0);
    } else {
      array(0);
    }
    blanks();
    declinable = declinable_;
    return text_;
  }

 private:
  // A uniform draw from 0 to n - 1, so n must be at least 1.
  std::size_t below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  // Picks one element of the list with equal chance.
  template <class T>
  const T& pick(std::initializer_list<T> items) {
    return items.begin()[below(items.size())];
  }

  // Two times in three, nothing is added. Otherwise zero to three JSON blank bytes are added.
  void blanks() {
    if (below(3) != 0) return;
    for (std::size_t n = below(4); n > 0; --n) text_ += pick({' ', '\t', '\n', '\r'});
  }

  // Below kMaxDepth, kinds split as numbers 3 in 10, strings 2 in 10, words, empty containers,
  // objects 2 in 10 and arrays 1 in 10. At kMaxDepth only kinds 0 to 6 are drawn, so nesting stops
  // at eight levels: seven containers and an empty one inside.
  void value(int depth) {
    const std::size_t kind = below(depth < kMaxDepth ? 10 : 7);
    blanks();
    switch (kind) {
      case 0:
      case 1:
      case 2:
        number();
        break;
      case 3:
      case 4:
        string();
        break;
      case 5:
        text_ += pick<std::string_view>({"true", "false", "null"});
        break;
      case 6:
        text_ += pick<std::string_view>({"[]", "{}"});
        break;
      case 7:
      case 8:
        object(depth + 1);
        break;
      default:
        array(depth + 1);
        break;
    }
    blanks();
  }

  // Zero to five elements. A comma goes before each element after the first, so no comma trails.
  void array(int depth) {
    text_ += '[';
    const std::size_t n = below(6);
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) text_ += ',';
      value(depth);
    }
    blanks();
    text_ += ']';
  }

  // Zero to five members, with blanks allowed around the key and after the colon (through value).
  void object(int depth) {
    text_ += '{';
    const std::size_t n = below(6);
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) text_ += ',';
      blanks();
      key();
      blanks();
      text_ += ':';
      value(depth);
    }
    blanks();
    text_ += '}';
  }

  // Few distinct keys, so that objects repeat them, in other letter case, escaped or not.
  void key() {
    // Spellings of the same few names: case variants, an escaped letter, an empty key, raw and
    // escaped UTF-8, an escaped line feed and quote, and two other words.
    static constexpr std::string_view kKeys[] = {"\"id\"",
                                                 "\"ID\"",
                                                 "\"Id\"",
                                                 "\"name\"",
                                                 "\"NAME\"",
                                                 "\"\\u0069d\"",
                                                 "\"\"",
                                                 "\"a b\"",
                                                 "\"\xc3\xa9t\xc3\xa9\"",
                                                 "\"\xc3\x89T\xc3\x89\"",
                                                 "\"\\u00e9t\\u00e9\"",
                                                 "\"\\n\"",
                                                 "\"k\\\"q\"",
                                                 "\"codding\"",
                                                 "\"gnu\""};
    // One key in four is a random string, and so a name that rarely repeats.
    if (below(4) == 0) {
      string();
      return;
    }
    text_ += kKeys[below(std::size(kKeys))];
  }

  // Writes the four hex digits of code, most significant first. upper picks lower or upper case
  // for the whole escape, so 0xe9 gives "00e9" or "00E9".
  void hex4(unsigned code) {
    static constexpr char kHex[] = "0123456789abcdef0123456789ABCDEF";
    const std::size_t upper = below(2) * 16;
    for (int shift = 12; shift >= 0; shift -= 4) text_ += kHex[((code >> shift) & 15) + upper];
  }

  void string() {
    text_ += '"';
    for (std::size_t n = below(4) == 0 ? below(40) : below(8); n > 0; --n) {
      switch (below(8)) {
        case 0:
          text_ += '\\';
          text_ += pick({'"', '\\', '/', 'b', 'f', 'n', 'r', 't'});
          break;
        case 1: {
          text_ += "\\u";
          const std::size_t range = below(5);
          // Ranges 0, 1 and 2 draw below 0x100, from the surrogate block 0xd800 to 0xdfff, or from
          // 0x80 to 0x9f. Ranges 3 and 4 draw any 16-bit code. Surrogates come alone or happen to
          // pair by chance.
          const unsigned code = range == 0   ? static_cast<unsigned>(below(0x100))
                                : range == 1 ? static_cast<unsigned>(0xd800 + below(0x800))
                                : range == 2 ? static_cast<unsigned>(0x80 + below(0x20))
                                             : static_cast<unsigned>(below(0x10000));
          hex4(code);
          break;
        }
        case 2:
          text_ += pick<std::string_view>({"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                           "\xc2\x80", "\xef\xbf\xbf", "\xf4\x8f\xbf\xbf"});
          break;
        case 3:
          text_ += pick({'\x7f', ' ', '/', '\'', '{', '}', '[', ']', ',', ':'});
          break;
        default:
          // One letter in three is shifted down by 32 into upper case.
          text_ += static_cast<char>('a' + below(26) - (below(3) == 0 ? 32 : 0));
          break;
      }
    }
    text_ += '"';
  }

  // n decimal digits. With leadingNonZero the first digit is 1 to 9, so a number of several digits
  // never starts with 0.
  std::string digits(std::size_t n, bool leadingNonZero) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
      s += static_cast<char>('0' + (i == 0 && leadingNonZero ? 1 + below(9) : below(10)));
    }
    return s;
  }

  // Half of all numbers are negative. One in eight is a fixed literal, one in eight a plain
  // integer, and the rest have a fraction, an exponent or both.
  void number() {
    const bool negative = below(2) == 0;
    if (negative) text_ += '-';
    switch (below(8)) {
      case 0: {
        const std::string_view n =
            pick<std::string_view>({"0", "0.0", "0e0", "9223372036854775807", "9223372036854775808",
                                    "18446744073709551615", "4.9e-324", "1.7976931348623157e308",
                                    "2.2250738585072014e-308", "9007199254740993"});
        text_ += n;
        // Of the literals, the negated ones of at least 19 characters are marked: the long
        // integers and the long floating ones.
        if (negative && n.size() >= 19) declinable_ = true;  // below the int64 range
        return;
      }
      case 1: {
        const std::size_t n = 1 + below(22);  // integers up to 22 digits
        text_ += digits(n, n > 1);
        // Nineteen digits can already exceed the int64 maximum, so every integer from 19 digits up
        // is marked, whether or not it fits.
        if (n >= 19) declinable_ = true;  // beyond 64 bits, unless it fits
        return;
      }
      default:
        break;
    }
    // One in six of the remaining numbers takes this path. These are always marked.
    if (below(6) == 0) {
      // Long mantissas, which the parsers round by their slow paths, across the whole range.
      text_ += below(2) == 0 ? std::string("0") : digits(1 + below(25), true);
      text_ += "." + digits(1 + below(40), false);
      // Exponents from -350 to 349.
      text_ += "e" + std::to_string(static_cast<int>(below(700)) - 350);
      declinable_ = true;
      return;
    }
    // A fraction, an exponent or both, mantissas up to 20 digits.
    const std::size_t whole = 1 + below(3);
    // One to three integral digits. A single digit is "0" half the time, otherwise 1 to 9.
    text_ += whole == 1 && below(2) == 0 ? std::string("0") : digits(whole, true);
    const bool fraction = below(3) != 0;
    // With no fraction the exponent is forced, so this path never gives a plain integer.
    const bool exponent = !fraction || below(2) == 0;
    if (fraction) text_ += "." + digits(1 + below(18), false);
    if (exponent) {
      text_ += pick({'e', 'E'});
      text_ += pick<std::string_view>({"", "+", "-"});
      // One time in four the exponent is drawn from 0 to 329, otherwise from 0 to 29. Only
      // exponents above 300 mark the document, whatever their sign.
      const int e = static_cast<int>(below(below(4) == 0 ? 330 : 30));
      if (e > 300) declinable_ = true;  // may leave the double range
      text_ += std::to_string(e);
    }
  }

  // The depth from which value stops opening non-empty containers.
  static constexpr int kMaxDepth = 6;
  std::mt19937_64 rng_;
  std::string text_;
  bool declinable_ = false;
};

// {"k0":0,"k1":1,...} with n keys.
std::string objectOfKeys(int n) {
  // Keys and values follow the index. For example, n = 2 gives {"k0":0,"k1":1}.
  std::string text = "{";
  for (int i = 0; i < n; ++i) {
    text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  }
  return text + "}";
}

// The reading thread keeps its table of keys between documents: one with few keys after one
// with many finds none of the earlier keys left behind.
TEST(JsonValidDocument, FewKeysAfterManyReadAsTheirOwn) {
  // The order matters: 1500 keys, then 100, then an object that reuses three earlier names with a
  // new one, then a single key. Each later document must read as its own text alone.
  for (const std::string& text :
       {objectOfKeys(1500), objectOfKeys(100), std::string(R"({"k1":"a","k2":{"k3":[1]},"new":2})"),
        std::string(R"({"k1":1})")}) {
    EXPECT_TRUE(readsAlike(text, Expect::Value)) << text.substr(0, 80);
  }
}

TEST(JsonValidDocument, RandomDocumentsReadAsTheTokenReaderReadsThem) {
  // A fixed seed, so a failing document number names the same text on every run.
  RandomDocument generator(20240611);
  for (int i = 0; i < 4000; ++i) {
    bool declinable = false;
    const std::string text = generator.make(declinable);
    // A marked document may be declined, but a value it gives must still match. ASSERT stops at
    // the first failing document.
    ASSERT_TRUE(readsAlike(text, declinable ? Expect::Either : Expect::Value))
        << "document " << i << ": " << text;
  }
}

}  // namespace
