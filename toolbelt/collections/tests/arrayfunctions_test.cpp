/*
 * Table-driven tests of the array functions. AMOVE, AMOVE2 and ASWITCH rearrange an array in place
 * and raise on bad positions before changing anything. A2COMPARE and ACOMPARE compare arrays, and
 * ARRAY2STRING joins text elements. Each case carries a name that is printed with a failed
 * expectation, and show strips the quotes so expectations read like {a, b, c, d}.
 */
#include <rigprobe/toolbelt/arrayfunctions.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/tokenlist.h>

using namespace core;
using namespace toolbelt;

namespace {

// The text form with the quotes around strings left out, for compact expectations.
std::string show(const Value& v) {
  std::string text = VAR2CHAR(v).string();
  std::erase(text, '"');
  return text;
}

Value abcd() {
  return Array{"a", "b", "c", "d"};
}

// An array nested depth levels deep around the value innermost.
Value nested(int depth, const Value& innermost) {
  Value v = innermost;
  // Each turn wraps the value once more: nested(2, "x") gives {{"x"}}.
  for (int i = 0; i < depth; ++i) v = Array{v};
  return v;
}

}  // namespace

// AMOVE takes an offset from the source and AMOVE2 a target position: AMOVE(a, 1, 2) and AMOVE2(a,
// 1, 3) both carry a from position 1 to 3, giving {b, c, a, d}.
TEST(ArrayFunctions, MovesAndSwitchesInPlace) {
  struct Case {
    const char* name;
    std::function<Value(const Value&)> op;
    const char* after;
  } cases[] = {
      {"AMOVE forward", [](const Value& a) { return AMOVE(a, 1, 2); }, "{b, c, a, d}"},
      {"AMOVE backward", [](const Value& a) { return AMOVE(a, 4, -3); }, "{d, a, b, c}"},
      {"AMOVE by 0", [](const Value& a) { return AMOVE(a, 2, 0); }, "{a, b, c, d}"},
      {"AMOVE to the end", [](const Value& a) { return AMOVE(a, 2, 2); }, "{a, c, d, b}"},
      {"AMOVE2 forward", [](const Value& a) { return AMOVE2(a, 1, 3); }, "{b, c, a, d}"},
      {"AMOVE2 backward", [](const Value& a) { return AMOVE2(a, 4, 1); }, "{d, a, b, c}"},
      {"AMOVE2 neighbours", [](const Value& a) { return AMOVE2(a, 3, 2); }, "{a, c, b, d}"},
      {"ASWITCH ends", [](const Value& a) { return ASWITCH(a, 1, 4); }, "{d, b, c, a}"},
      {"ASWITCH same", [](const Value& a) { return ASWITCH(a, 2, 2); }, "{a, b, c, d}"},
  };
  for (const auto& c : cases) {
    Value a = abcd();
    // The text is read through holder, taken before the operation, so the layout is checked on the
    // array as held, apart from the return value.
    Value holder = a;
    EXPECT_TRUE(c.op(a).array().same(a.array())) << c.name << ": returns the array itself";
    EXPECT_EQ(show(holder), c.after) << c.name;
  }
}

// Every case must raise an ErrorException and leave {a, b, c, d} unchanged; a NIL offset and a
// text position count as invalid, and a string in place of the array raises as well.
TEST(ArrayFunctions, PositionsOutsideTheArrayRaiseBeforeAnythingChanges) {
  struct Case {
    const char* name;
    std::function<void(const Value&)> op;
  } cases[] = {
      {"AMOVE source 0", [](const Value& a) { AMOVE(a, 0, 1); }},
      {"AMOVE source past end", [](const Value& a) { AMOVE(a, 5, -1); }},
      {"AMOVE target past end", [](const Value& a) { AMOVE(a, 2, 3); }},
      {"AMOVE target before start", [](const Value& a) { AMOVE(a, 2, -2); }},
      {"AMOVE offset NIL", [](const Value& a) { AMOVE(a, 2, Value()); }},
      {"AMOVE2 target 0", [](const Value& a) { AMOVE2(a, 1, 0); }},
      {"AMOVE2 target past end", [](const Value& a) { AMOVE2(a, 1, 5); }},
      {"AMOVE2 text position", [](const Value& a) { AMOVE2(a, "1", 2); }},
      {"ASWITCH second past end", [](const Value& a) { ASWITCH(a, 1, 5); }},
      {"ASWITCH first 0", [](const Value& a) { ASWITCH(a, 0, 1); }},
  };
  for (const auto& c : cases) {
    Value a = abcd();
    EXPECT_THROW(c.op(a), ErrorException) << c.name;
    EXPECT_EQ(show(a), "{a, b, c, d}") << c.name;
  }
  EXPECT_THROW(AMOVE(Value("abcd"), 1, 1), ErrorException);
}

// The comparison stops at the first difference: {1, 2} against {2} gives false without reading a
// second element, while {1} against {1, 2} raises because element 2 must then be read.
TEST(ArrayFunctions, A2CompareLooksAtTheFirstTwoElements) {
  struct Case {
    const char* name;
    Value first, second;
    bool equal;
  } cases[] = {
      {"third element ignored", Array{1, 2, 3}, Array{1, 2, 4}, true},
      {"second differs", Array{1, 2}, Array{1, 3}, false},
      {"first differs, second not read", Array{1, 2}, Array{2}, false},
      {"strings exactly", Array{"a", "b"}, Array{"a", "B"}, false},
      {"integral and floating", Array{1, 2.0}, Array{1.0, 2}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(A2COMPARE(c.first, c.second), c.equal) << c.name;
  EXPECT_THROW(A2COMPARE(Array{1}, Array{1, 2}), ErrorException) << "second element missing";
}

// A NIL case argument compares strings exactly, as true does; false relaxes case only at the top
// level. Equal integral and floating numbers match, and objects match only when they are the same
// object.
TEST(ArrayFunctions, ACompareByKindValueAndCaseMode) {
  const Value object = newObject(TOKENLIST());
  const Value other = newObject(TOKENLIST());
  struct Case {
    const char* name;
    Value first, second, caseSensitive;
    bool equal;
  } cases[] = {
      {"case differs", Array{1, "a"}, Array{1, "A"}, Value(), false},
      {"case differs, insensitive", Array{1, "a"}, Array{1, "A"}, false, true},
      {"case differs, explicitly sensitive", Array{1, "a"}, Array{1, "A"}, true, false},
      {"nested arrays stay case-sensitive", Array{Array{"a"}}, Array{Array{"A"}}, false, false},
      {"nested arrays equal", Array{Array{1, Array{"x"}}}, Array{Array{1, Array{"x"}}}, Value(),
       true},
      {"numeric against text", Array{1}, Array{"1"}, Value(), false},
      {"NIL against NIL", Array{Value()}, Array{Value()}, Value(), true},
      {"empty arrays", Array{}, Array{}, Value(), true},
      {"different lengths", Array{1}, Array{1, 2}, Value(), false},
      {"integral and floating", Array{2}, Array{2.0}, Value(), true},
      {"dates", Array{Value::date(2460000)}, Array{Value::date(2460000)}, Value(), true},
      {"same object", Array{object}, Array{object}, Value(), true},
      {"distinct objects", Array{object}, Array{other}, Value(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ACOMPARE(c.first, c.second, c.caseSensitive), c.equal) << c.name;
  }
}

// Each array holds itself as its second element; ACOMPARE must still finish, and two such arrays
// of equal shape compare equal.
TEST(ArrayFunctions, ACompareEndsOnArraysThatContainThemselves) {
  Value selfish(Array{1});
  selfish.array().add(selfish);
  Value twin(Array{1});
  twin.array().add(twin);
  EXPECT_TRUE(ACOMPARE(selfish, selfish));
  EXPECT_TRUE(ACOMPARE(selfish, twin));
  Value differing(Array{1});
  differing.array().add(differing);
  differing.array().add("x");
  Value plain(Array{1});
  plain.array().add(plain);
  plain.array().add("X");
  EXPECT_FALSE(ACOMPARE(differing, plain, false)) << "the nested pair compares case-sensitively";
  // Emptying each array breaks the cycle it forms with itself.
  for (Value* v : {&selfish, &twin, &differing, &plain}) core::ASIZE(*v, 0);
}

// The strings differ only in the innermost of 100000 levels, so false can come only from a
// comparison that reaches the bottom.
TEST(ArrayFunctions, ACompareOfDeepNestingDoesNotExhaustTheStack) {
  EXPECT_TRUE(ACOMPARE(nested(100000, "x"), nested(100000, "x")));
  EXPECT_FALSE(ACOMPARE(nested(100000, "x"), nested(100000, "y")));
}

// Empty strings before the first text add no separator, while later ones keep theirs: {"a", "",
// "b", ""} joins to "a,,b,". A blank " " is not empty, and a NIL separator means a comma.
TEST(ArrayFunctions, Array2StringSeparatorRules) {
  struct Case {
    const char* name;
    Value array, separator;
    const char* text;
  } cases[] = {
      {"default comma", Array{"a", "b", "c"}, Value(), "a,b,c"},
      {"given separator", Array{"a", "b", "c"}, "; ", "a; b; c"},
      {"empty array", Array{}, Value(), ""},
      {"leading empty strings vanish", Array{"", "", "a", "b"}, Value(), "a,b"},
      {"later empty strings keep separators", Array{"a", "", "b", ""}, Value(), "a,,b,"},
      {"blank text counts as empty", Array{" ", "a"}, Value(), " a"},
      {"empty separator", Array{"a", "b"}, "", "ab"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ARRAY2STRING(c.array, c.separator), Value(c.text)) << c.name;
}

// A number as an element or as the separator raises an ErrorException.
TEST(ArrayFunctions, Array2StringNeedsTextElements) {
  EXPECT_THROW(ARRAY2STRING(Array{"a", 1}), ErrorException);
  EXPECT_THROW(ARRAY2STRING(Array{"a", "b"}, 1), ErrorException);
}
