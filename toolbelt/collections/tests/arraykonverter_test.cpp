#include <rigprobe/toolbelt/arraykonverter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/core.h>

using namespace core;

namespace {

Value konverter() {
  return toolbelt::ARRAYKONVERTER();
}
Value write(const Value& a) {
  return konverter().send("arrayToString", a);
}
Value read(const std::string& text) {
  return konverter().send("stringToArray", text);
}

// Same kind (integral and floating told apart) and same value, arrays element by element,
// compiled blocks by their text.
bool same(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  if (a.isBlock()) return a.block().source() == b.block().source();
  if (a.isFloat() && std::isnan(a.floatUnchecked())) return std::isnan(b.floatUnchecked());
  if (!a.isArray()) return exactEquals(a, b);
  const Array x = a.array(), y = b.array();
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), same);
}

std::string show(const Value& v) {
  if (!v.isArray()) return std::string(1, v.typeLetter()) + ":" + std::string(VAR2CHAR(v).str());
  std::string s = "{";
  for (const Value& e : v.array()) s += (s.size() > 1 ? "," : "") + show(e);
  return s + "}";
}

std::optional<GenCode> failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorException& e) {
    return static_cast<GenCode>(e.error().get("genCode").toInt());
  }
  return std::nullopt;
}

Value arr(std::initializer_list<Value> items) {
  return Value(Array(items));
}

TEST(ArrayKonverter, IsAClassWithClassMethodsOnly) {
  Value cls = konverter();
  EXPECT_TRUE(cls.object().isClassObject());
  EXPECT_TRUE(exactEquals(konverter(), cls));
  Value instance = newObject(cls);
  EXPECT_EQ(instance.object().className(), "ArrayKonverter");
}

struct WriteCase {
  Value array;
  const char* text;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.text;
}

class ArrayKonverterWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ArrayKonverterWrites, TheOneLineText) {
  EXPECT_EQ(write(GetParam().array).str(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Arrays, ArrayKonverterWrites,
    ::testing::Values(WriteCase{arr({}), "{}"}, WriteCase{arr({arr({})}), "{{}}"},
                      WriteCase{arr({1, "ab", arr({"c"})}), "{<N:1>,<C:ab>,{<C:c>}}"},
                      WriteCase{arr({arr({}), arr({1}), 2}), "{{},{<N:1>},<N:2>}"},
                      WriteCase{arr({Value(), true, false, -7, 1.5}),
                                "{<U:NIL>,<L:.T.>,<L:.F.>,<N:-7>,<N:1.5>}"},
                      WriteCase{arr({Value::date(julianDay(2024, 12, 31)), Value::emptyDate()}),
                                "{<D:20241231>,<D:        >}"},
                      WriteCase{arr({"a,b<c>d{}"}), "{<C:a,b<c>d{}>}"},
                      WriteCase{arr({Value(compileBlock("{|x| x * 2}"))}), "{<B:{|x| x * 2}>}"}));

struct ReadCase {
  const char* text;
  Value expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.text;
}

class ArrayKonverterReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ArrayKonverterReads, TheArrayOfTheText) {
  Value got = read(GetParam().text);
  EXPECT_TRUE(same(got, GetParam().expected)) << show(got);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ArrayKonverterReads,
    ::testing::Values(
        ReadCase{"{}", arr({})}, ReadCase{"{{}}", arr({arr({})})}, ReadCase{"{<C:>}", arr({""})},
        ReadCase{"{<N:1>,{<N:2>}}", arr({1, arr({2})})},
        ReadCase{"{<N:1.5>,<N:-3>,<L:.F.>,<U:NIL>,<D:20240229>}",
                 arr({1.5, -3, false, Value(), Value::date(julianDay(2024, 2, 29))})},
        // ">" stays part of the value unless "," or "}" follows it
        ReadCase{"{<C:a>b>}", arr({"a>b"})}, ReadCase{"{<C:a>>}", arr({"a>"})},
        // ... and cuts the leaf where they do; the rest up to a structural character is lost
        ReadCase{"{<C:a>,b>}", arr({"a"})}, ReadCase{"{<C:a:b{c}d,e>}", arr({"a:b{c}d,e"})},
        // blanks before "<" hide a leaf: only the first of each array is seen
        ReadCase{"{<N:1>, <N:2>, {<N:3>, <N:4>}}", arr({1, arr({3})})},
        // the last letter before ":" is the type
        ReadCase{"{<XN:5>}", arr({5})},
        // a second array at the outermost level replaces the first
        ReadCase{"{<N:1>}{<N:2>}", arr({2})},
        // a leaf after "," at the outermost level joins the result; "}" there is ignored
        ReadCase{"}{<N:1>},<N:2>}", arr({1, 2})},
        // no "{" at all, or nothing
        ReadCase{"<N:1>", arr({})}, ReadCase{"", arr({})},
        // the end of the text closes open levels; an unclosed leaf is dropped
        ReadCase{"{<N:1>,{<N:2>}", arr({1, arr({2})})}, ReadCase{"{<N:1>,<N:2>", arr({1})},
        ReadCase{"{{{", arr({arr({arr({})})})}));

TEST(ArrayKonverter, ReadsCodeBlocksByCompilingTheirText) {
  Value a = read("{<B:{|x| x * 2}>,<B:{|| {1,2}}>}");
  ASSERT_EQ(a.array().size(), 2u);
  Block twice = a.array().at(1).block();
  EXPECT_EQ(twice(21).intUnchecked(), 42);
  EXPECT_EQ(twice.source(), "{|x| x * 2}");
  EXPECT_EQ(a.array().at(2).block().source(), "{|| {1,2}}");
}

// Stored blocks whose operators take prefix operators as right operands come back as blocks
// that compute the same.
TEST(ArrayKonverter, BlocksWithPrefixOperandsComeBack) {
  struct Case {
    const char* source;
    Value a, b, expected;
  } cases[] = {
      {"{|a, b| a == .NOT. b}", false, true, true},
      {"{|a, b| a = !b}", true, false, true},
      {"{|a, b| a != !b .AND. a}", true, true, true},
      {"{|a, b| a == .NOT. b > 2}", false, 5, true},
      {"{|a, b| a * -b}", 2, 3, -6},
  };
  for (const auto& c : cases) {
    const Value text = write(arr({Value(compileBlock(c.source))}));
    const Value back = read(std::string(text.str()));
    ASSERT_EQ(back.array().size(), 1u) << text.str();
    const Block b = back.array().at(1).block();
    EXPECT_EQ(b.source(), c.source);
    EXPECT_EQ(b(c.a, c.b), c.expected) << c.source;
  }
}

// Floating numbers of every magnitude are stored in plain digits and read back exactly.
TEST(ArrayKonverter, FloatingNumbersOfEveryMagnitudeComeBack) {
  const Value a = arr({1e6, 1e22, 2e-9, -4.9e-324, 1.7976931348623157e308});
  const std::string text(write(a).str());
  EXPECT_EQ(text.find('e'), std::string::npos) << text;
  EXPECT_EQ(text.substr(0, 30), "{<N:1000000.0>,<N:100000000000");
  EXPECT_TRUE(same(read(text), a)) << text;
}

struct FailCase {
  const char* text;
  GenCode code;
};

void PrintTo(const FailCase& c, std::ostream* os) {
  *os << c.text;
}

class ArrayKonverterAbandonsReading : public ::testing::TestWithParam<FailCase> {};

TEST_P(ArrayKonverterAbandonsReading, WhenALeafCannotBeConverted) {
  EXPECT_EQ(failureOf([] { read(GetParam().text); }), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Leaves, ArrayKonverterAbandonsReading,
    ::testing::Values(FailCase{"{<Q:1>}", GenCode::Conversion},
                      FailCase{"{<N:abc>}", GenCode::Conversion},
                      FailCase{"{<B:{|x| x +}>}", GenCode::Compiler},
                      // "x,<y" as a string: a new leaf starts at "<", with the type letter y
                      FailCase{"{<C:x,<y>}", GenCode::Conversion}));

TEST(ArrayKonverter, StringToArrayLevelAdvancesThePositionByReference) {
  const std::string text = "{<N:1>,<N:2>}tail";
  // an inner level stops on its "}" (position 13)
  Value pos = 2;
  Value level = konverter().send("_stringToArray", text, ref(pos), true);
  EXPECT_TRUE(same(level, arr({1, 2})));
  EXPECT_EQ(pos.intUnchecked(), 13);
  // the outermost level reads to the end; NIL starts at 1
  Value start;
  Value whole = konverter().send("_stringToArray", text, ref(start));
  EXPECT_TRUE(same(whole, arr({1, 2})));
  EXPECT_EQ(start.intUnchecked(), static_cast<std::int64_t>(text.size()) + 1);
}

TEST(ArrayKonverter, RefusesAnArrayThatContainsItself) {
  Array direct{1};
  direct.add(Value(direct));
  Array inner{2};
  Array outer{Value(inner)};
  inner.add(Value(outer));
  for (const Array& a : {direct, outer}) {
    EXPECT_EQ(failureOf([&] { write(Value(a)); }), GenCode::Argument);
  }
  // break the cycles so that the arrays are freed
  core::ASIZE(core::Value(direct), 0);
  core::ASIZE(core::Value(inner), 0);
}

TEST(ArrayKonverter, WritesAnArrayHeldTwiceBothTimes) {
  Value shared = arr({1});
  EXPECT_EQ(write(arr({shared, arr({shared})})).str(), "{{<N:1>},{{<N:1>}}}");
}

TEST(ArrayKonverter, ToleratesAMillionLevelsOfNesting) {
  const std::size_t depth = 1000000;
  const std::string text = std::string(depth, '{') + std::string(depth, '}');
  Value a = read(text);
  std::size_t levels = 0;
  for (Value v = a; v.isArray() && !v.array().empty(); v = v.array().at(1)) ++levels;
  EXPECT_EQ(levels, depth - 1);  // the first "{" opens the result, the innermost array is empty
  EXPECT_EQ(write(a).str(), text);
}

// Random nested arrays of every kind the converter stores come back equal. Strings are drawn
// from an alphabet rich in the format's own characters and keep clear of the two sequences that
// cut a leaf.
class RoundTrip {
 public:
  explicit RoundTrip(unsigned seed) : rng_(seed) {}

  Value array(int depth) {
    Array a;
    int n = pick(0, 5);
    for (int i = 0; i < n; ++i) a.add(depth > 0 && pick(0, 4) == 0 ? array(depth - 1) : leaf());
    return Value(a);
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  Value leaf() {
    switch (pick(0, 7)) {
      case 0:
        return Value(text());
      case 1:
        return Value(std::uniform_int_distribution<std::int64_t>(INT64_MIN, INT64_MAX)(rng_));
      case 2:
        return Value(static_cast<std::int64_t>(pick(-1000, 1000)));
      case 3:
        return Value(std::uniform_real_distribution<double>(-1e12, 1e12)(rng_));
      case 4:
        return pick(0, 5) == 0 ? Value::emptyDate() : Value::date(pick(1721426, 5373484));
      case 5:
        return Value(pick(0, 1) == 1);
      case 6:
        return Value();
      default: {
        static const char* const blocks[] = {"{|| NIL}", "{|x| x * 2 + 1}",
                                             "{|a, b| IIF(a > b, {a}, {b, 'c>d'})}",
                                             "{|s| UPPER(s) + '<x>'}"};
        return Value(compileBlock(blocks[pick(0, 3)]));
      }
    }
  }

  std::string text() {
    static const std::string alphabet = "ab <>{},:xyz\t\x01\xF6";
    for (;;) {
      std::string s;
      int n = pick(0, 12);
      for (int i = 0; i < n; ++i)
        s += alphabet[static_cast<std::size_t>(pick(0, int(alphabet.size()) - 1))];
      bool cuts = false;
      for (const char* seq : {">,", ">}", "{<", ",<"}) cuts = cuts || s.find(seq) != s.npos;
      if (!cuts) return s;
    }
  }

  std::mt19937 rng_;
};

TEST(ArrayKonverter, RandomArraysComeBackEqual) {
  RoundTrip gen(20241231);
  for (int i = 0; i < 500; ++i) {
    Value a = gen.array(4);
    Value text = write(a);
    Value back = read(std::string(text.str()));
    ASSERT_TRUE(same(a, back)) << text.str() << "\nread back as " << show(back);
  }
}

}  // namespace
