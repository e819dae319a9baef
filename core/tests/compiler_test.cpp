/*
 * Tests the block compiler end to end. Source text for a code block, or for a bare expression, is
 * compiled into a Block, evaluated with arguments, and the result compared with an expected Value
 * by kind and by value. Parameterized suites supply literal, operator, parameter, call,
 * syntax-error and runtime-error cases. failureOf turns a thrown ErrorException into its genCode
 * and description, so refusals can be checked by code and by the position they name. Separate
 * tests cover closures over parameters, by-reference arguments, objects, functions registered
 * after compiling, nesting limits, agreement with the value core's own operators, and one block
 * evaluated on several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/core.h>
#include "core_testing/failing_allocations.h"

using namespace core;

namespace {

// Same kind (integral and floating told apart) and same value; arrays element by element.
bool same(const Value& a, const Value& b) {
  // Comparing kinds first means a test expecting Value(4) fails on Value(4.0), whatever
  // exactEquals would say about mixed kinds.
  if (a.kind() != b.kind()) return false;
  // NaN never compares equal to itself, so two floating NaNs count as the same here. b can be read
  // unchecked because the kind check above has already made it floating too.
  if (a.isFloat() && std::isnan(a.floatUnchecked())) return std::isnan(b.floatUnchecked());
  // exactEquals on two separately built arrays with equal contents is false (see
  // ArrayLiteralIsNewOnEveryEvaluation), so arrays skip it and are compared element by element
  // below.
  if (!a.isArray()) return exactEquals(a, b);
  const Array x = a.array(), y = b.array();
  // The four-iterator std::equal also fails on a length mismatch, and recursing through same
  // handles nested arrays and NaN elements.
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), same);
}

// Renders a value for failure messages. Arrays become {e1,e2,...} recursively, objects become a
// fixed placeholder, and anything else becomes its type letter, a colon and its VAR2CHAR text.
std::string show(const Value& v) {
  if (v.isArray()) {
    std::string s = "{";
    // s.size() > 1 is true once anything follows the opening brace, so a comma goes before every
    // element except the first.
    for (const Value& e : v.array()) s += (s.size() > 1 ? "," : "") + show(e);
    return s + "}";
  }
  if (v.isObject()) return "<object>";
  return std::string(1, v.typeLetter()) + ":" + std::string(VAR2CHAR(v).str());
}

// Compiles and evaluates in one step. The local ArgList outlives the eval call that reads
// list.args().
Value run(const std::string& source, const std::vector<Value>& args) {
  ArgList list(args);
  return compileBlock(source).eval(list.args());
}

// Holds what a raised error carries: its general code and its description text.
struct Failure {
  GenCode code;
  std::string description;
};

// Returns nullopt when f returns normally. Only ErrorException is caught, so any other exception
// still propagates to the test.
template <class F>
std::optional<Failure> failureOf(F&& f) {
  try {
    f();
  } catch (const ErrorException& e) {
    // The error arrives as an object, and its genCode field is stored as an integer that is cast
    // back to the enum below.
    Object err = e.error().object();
    return Failure{static_cast<GenCode>(err.get("genCode").toInt()),
                   std::string(err.get("description").str())};
  }
  return std::nullopt;
}

// One evaluation case: the source, the arguments passed in order, and the expected value compared
// with same().
struct EvalCase {
  const char* source;
  std::vector<Value> args;
  Value expected;
};

// Lets gtest name a failing parameter by its source text.
void PrintTo(const EvalCase& c, std::ostream* os) {
  *os << c.source;
}

class CompiledBlockEvaluates : public ::testing::TestWithParam<EvalCase> {};

// The message shows both values through show(), so a kind mismatch such as 4 against 4.0 is
// visible.
TEST_P(CompiledBlockEvaluates, ToTheExpectedValue) {
  const EvalCase& c = GetParam();
  Value got = run(c.source, c.args);
  EXPECT_TRUE(same(got, c.expected))
      << c.source << " gave " << show(got) << ", expected " << show(c.expected);
}

// Literals: 99999999999999999999 exceeds 64 bits and becomes the floating 1e20, {1,,3} fills the
// empty element with NIL, and a comma list such as 1, 2, 3 yields its last value.
INSTANTIATE_TEST_SUITE_P(
    Literals, CompiledBlockEvaluates,
    ::testing::Values(EvalCase{"{|| 42}", {}, Value(42)}, EvalCase{"{||1.25}", {}, Value(1.25)},
                      EvalCase{"{|| 0x1F}", {}, Value(31)},
                      EvalCase{"{|| 99999999999999999999}", {}, Value(1e20)},
                      EvalCase{"{|| \"it's\"}", {}, Value("it's")},
                      EvalCase{"{|| 'say \"hi\"'}", {}, Value("say \"hi\"")},
                      EvalCase{"{|| ''}", {}, Value("")}, EvalCase{"{|| .T.}", {}, Value(true)},
                      EvalCase{"{|| .f.}", {}, Value(false)}, EvalCase{"{|| nil}", {}, Value()},
                      EvalCase{"{||}", {}, Value()}, EvalCase{"  {|| 1}  ", {}, Value(1)},
                      EvalCase{"{|| {}}", {}, Value(Array())},
                      EvalCase{"{|| {1, 'a', {2}}}", {}, Value(Array{1, "a", Value(Array{2})})},
                      EvalCase{"{|| {1,,3}}", {}, Value(Array{1, Value(), 3})},
                      EvalCase{"{|| 1, 2, 3}", {}, Value(3)},
                      EvalCase{"{|| (1, 2) + 1}", {}, Value(3)}));

// Operators with worked precedence: 2 ** 3 ** 2 is 64, so ** groups left as (2**3)**2, and -2 ** 2
// is 4, so unary minus binds tighter than **. 7 / 2 gives floating 3.5 while 8 / 2 stays integral
// 4. INT64 max + 1 becomes floating 2^63 rather than wrapping.
INSTANTIATE_TEST_SUITE_P(
    Operators, CompiledBlockEvaluates,
    ::testing::Values(
        EvalCase{"{|| 1 + 2 * 3}", {}, Value(7)}, EvalCase{"{|| (1 + 2) * 3}", {}, Value(9)},
        EvalCase{"{|| 10 - 4 - 3}", {}, Value(3)}, EvalCase{"{|| 2 ** 3 ** 2}", {}, Value(64)},
        EvalCase{"{|| 2 ^ 10}", {}, Value(1024)}, EvalCase{"{|| -2 ** 2}", {}, Value(4)},
        EvalCase{"{|| 2 * -3}", {}, Value(-6)}, EvalCase{"{|| - -3}", {}, Value(3)},
        EvalCase{"{|| +3}", {}, Value(3)}, EvalCase{"{|| 7 / 2}", {}, Value(3.5)},
        EvalCase{"{|| 8 / 2}", {}, Value(4)}, EvalCase{"{|| 7 % 3}", {}, Value(1)},
        EvalCase{"{|| 1.5 + 1}", {}, Value(2.5)},
        EvalCase{"{|| 9223372036854775807 + 1}", {}, Value(9223372036854775808.0)},
        EvalCase{"{|| 'ab' + 'cd'}", {}, Value("abcd")},
        EvalCase{"{|| 1 < 2 .AND. 2 <= 2 .AND. 3 > 2 .AND. 3 >= 3}", {}, Value(true)},
        EvalCase{"{|| 'abc' == 'abc'}", {}, Value(true)},
        EvalCase{"{|| 'abc' == 'ABC'}", {}, Value(false)},
        EvalCase{"{|| 1 = 1.0}", {}, Value(true)},
        EvalCase{"{|| 1 != 2 .and. 1 <> 2 .and. 1 # 2}", {}, Value(true)},
        EvalCase{"{|| 'b' $ 'abc'}", {}, Value(true)},
        EvalCase{"{|| 'x' $ 'abc'}", {}, Value(false)},
        EvalCase{"{|| .NOT. 1 == 2}", {}, Value(true)}, EvalCase{"{|| !.T.}", {}, Value(false)},
        EvalCase{"{|| .T. .OR. .F. .AND. .F.}", {}, Value(true)},
        EvalCase{"{|| (.T. .OR. .F.) .AND. .F.}", {}, Value(false)},
        // the right side is not evaluated when the left decides
        EvalCase{"{|| .F. .AND. NOSUCHFUNCTION()}", {}, Value(false)},
        EvalCase{"{|| .T. .OR. NOSUCHFUNCTION()}", {}, Value(true)},
        EvalCase{"{|x| IIF(x > 0, 'pos', NOSUCHFUNCTION())}", {Value(1)}, Value("pos")},
        EvalCase{"{|x| if(x > 0, 'pos', 'neg')}", {Value(-1)}, Value("neg")}));

// A prefix operator may stand as the right operand of every binary operator. .NOT. binds
// looser than the comparisons, so its operand reaches over them up to the next .AND./.OR.
INSTANTIATE_TEST_SUITE_P(
    PrefixOperatorsAsRightOperands, CompiledBlockEvaluates,
    ::testing::Values(
        EvalCase{"{|a, b| a == .NOT. b}", {Value(false), Value(true)}, Value(true)},
        EvalCase{"{|a, b| a = !b}", {Value(true), Value(false)}, Value(true)},
        EvalCase{"{|a, b| a != !b}", {Value(true), Value(false)}, Value(false)},
        EvalCase{"{|a, b| a <> .not. b}", {Value(true), Value(true)}, Value(true)},
        EvalCase{"{|a, b| a == .NOT. b > 2}", {Value(false), Value(5)}, Value(true)},
        EvalCase{"{|a, b| a == .NOT. b .AND. a}", {Value(true), Value(false)}, Value(true)},
        EvalCase{"{|a, b| a == !b .OR. .T.}", {Value(true), Value(true)}, Value(true)},
        EvalCase{"{|a| a .AND. .NOT. a}", {Value(true)}, Value(false)},
        EvalCase{"{|a| a .OR. !a}", {Value(false)}, Value(true)},
        EvalCase{"{|a| IIF(a == !a, 1, 2)}", {Value(true)}, Value(2)},
        EvalCase{"{|| 2 ** -1}", {}, Value(0.5)}, EvalCase{"{|| 2 * - -3}", {}, Value(6)},
        EvalCase{"{|| 1 - +2}", {}, Value(-1)}, EvalCase{"{|| 7 % -4}", {}, Value(3)}));

// Traces: with a = 3, a - a++ reads 3, then a++ yields 3 and sets a to 4, giving 0. With a = 1,
// the compound chain runs 3, 9, 8, 4. With a = 7, a %= 4, a **= 2, a ^= 1 runs 3, 9, 9. With a =
// 1, {a++, a, ++a, a--, --a} gives 1, 2, 3, 3, 1. With no arguments, a := b := 4 assigns both, so
// a + b is 8.
INSTANTIATE_TEST_SUITE_P(
    ParametersAndAssignment, CompiledBlockEvaluates,
    ::testing::Values(
        EvalCase{"{|a, b| a - b}", {Value(5), Value(3)}, Value(2)},
        EvalCase{"{|A| a + 1}", {Value(1)}, Value(2)},  // names ignore case
        EvalCase{"{|a, b| b}", {Value(1)}, Value()},    // not passed: NIL
        EvalCase{"{|a| a}", {Value(1), Value(2)}, Value(1)},
        EvalCase{"{|a, b| PCOUNT()}", {Value(1), Value(2), Value(3)}, Value(3)},
        EvalCase{"{|| PVALUE(2)}", {Value("x"), Value("y")}, Value("y")},
        EvalCase{"{|| PVALUE(5)}", {Value("x")}, Value()},
        EvalCase{"{|a| a := 5, a * 2}", {Value(1)}, Value(10)},
        // The left operand is read before the right one assigns it.
        EvalCase{"{|a| a + (a := 5)}", {Value(1)}, Value(6)},
        EvalCase{"{|a| a - a++}", {Value(3)}, Value(0)},
        EvalCase{"{|a| (a := 5) + a}", {Value(1)}, Value(10)},
        EvalCase{"{|a, b| a := b := 4, a + b}", {}, Value(8)},
        EvalCase{"{|a| a += 2, a *= 3, a -= 1, a /= 2, a}", {Value(1)}, Value(4)},
        EvalCase{"{|a| a %= 4, a **= 2, a ^= 1}", {Value(7)}, Value(9)},
        EvalCase{"{|a| a += 'b'}", {Value("a")}, Value("ab")},
        EvalCase{"{|a| {a++, a, ++a, a--, --a}}", {Value(1)}, Value(Array{1, 2, 3, 3, 1})},
        EvalCase{"{|a| a[2]}", {Value(Array{1, 2, 3})}, Value(2)},
        EvalCase{"{|a| a[2, 1]}", {Value(Array{1, Value(Array{"x"})})}, Value("x")},
        EvalCase{"{|a| a[2][1]}", {Value(Array{1, Value(Array{"x"})})}, Value("x")},
        EvalCase{"{|a| a[1] := 9, a[2] += 1, a}", {Value(Array{1, 2})}, Value(Array{9, 3})},
        EvalCase{"{|a| a[1]++, a[1]}", {Value(Array{1})}, Value(2)}));

// Calls and nested blocks: ASCAN reports the 1-based index 2, EVAL(..., 1, , 3) counts the empty
// argument so PCOUNT() is 3, and inner blocks read and assign the parameters of the block that
// encloses them.
INSTANTIATE_TEST_SUITE_P(
    CallsAndBlocks, CompiledBlockEvaluates,
    ::testing::Values(EvalCase{"{|c| UPPER(SUBSTR(c, 2, 3))}", {Value("abcdef")}, Value("BCD")},
                      EvalCase{"{|c| upper(c)}", {Value("x")}, Value("X")},
                      EvalCase{"{|a| AADD(a, 3), LEN(a)}", {Value(Array{1, 2})}, Value(3)},
                      EvalCase{"{|a| ASCAN(a, {|x| x > 1})}", {Value(Array{1, 5, 7})}, Value(2)},
                      EvalCase{"{|| STR(12, 5)}", {}, Value("   12")},
                      EvalCase{"{|| TOKEN('a;b;c', ';', 2)}", {}, Value("b")},
                      EvalCase{"{|| VAL('12.5') * 2}", {}, Value(25.0)},
                      EvalCase{"{|| VALTYPE({|| 1})}", {}, Value("B")},
                      EvalCase{"{|| EVAL({|x, y| x * y}, 6, 7)}", {}, Value(42)},
                      EvalCase{"{|| EVAL({|| PCOUNT()}, 1, , 3)}", {}, Value(3)},
                      EvalCase{"{|n| EVAL({|m| n + m}, 1)}", {Value(10)}, Value(11)},
                      EvalCase{"{|n| EVAL({|| EVAL({|| n * 2})})}", {Value(21)}, Value(42)},
                      EvalCase{
                          "{|n| EVAL({|n| n}, 5)}", {Value(1)}, Value(5)},  // the inner one shadows
                      EvalCase{"{|x| EVAL({|| x := 5}), x}", {Value(1)}, Value(5)},
                      EvalCase{"{|s| AEVAL({'a', 'b'}, {|e, i| s += IIF(i > 1, ',', '') + e}), s}",
                               {Value("")},
                               Value("a,b")}));

// One rule for decimal and hexadecimal literals alike: a whole number that fits in 64 bits is
// integral, a larger one the nearest floating value (ties to even) at any length, and one
// beyond the floating range is refused.
TEST(CompiledBlock, NumberLiteralsFollowOneRuleInEveryForm) {
  // The spacing of doubles from 2^64 to 2^65 is 2^(64-52) = 4096, which is where twoPast64 comes
  // from.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const double two63 = std::ldexp(1.0, 63), two64 = std::ldexp(1.0, 64);
  const double twoPast64 = two64 + 4096.0;  // the next floating value after 2^64
  struct Case {
    std::string literal;
    std::optional<Value> expected;  // none: refused
  } cases[] = {
      {"9223372036854775807", Value(kMax)},
      {"0x7FFFFFFFFFFFFFFF", Value(kMax)},
      {"9223372036854775808", Value(two63)},
      {"0x8000000000000000", Value(two63)},
      {"18446744073709551615", Value(two64)},
      {"0xFFFFFFFFFFFFFFFF", Value(two64)},
      {"0xffffffffffffffff", Value(two64)},
      {"18446744073709551616", Value(two64)},
      {"0x10000000000000000", Value(two64)},
      {"18446744073709553664", Value(two64)},  // halfway: to the even one
      {"0x10000000000000800", Value(two64)},
      {"18446744073709553665", Value(twoPast64)},
      {"0x10000000000000801", Value(twoPast64)},
      {"340282366920938463463374607431768211456", Value(std::ldexp(1.0, 128))},
      {"0x1" + std::string(32, '0'), Value(std::ldexp(1.0, 128))},
      {std::string(40, '0') + "42", Value(42)},
      {"0x" + std::string(40, '0') + "1F", Value(31)},
      {"1" + std::string(309, '0'), std::nullopt},
      {"0x1" + std::string(256, '0'), std::nullopt},
  };
  // Each literal stands alone in a block with no parameters. The halfway case 2^64 + 2048 ties
  // between 2^64 and 2^64 + 4096 and goes to the even 2^64. 1 followed by 309 zeros and 2^1024
  // exceed the largest double and are refused. Leading zeros change nothing, because the value
  // decides, not the digit count.
  for (const Case& c : cases) {
    // With "{|| " in front, the literal always starts at 1-based position 5, which the refusal
    // check below looks for.
    const std::string source = "{|| " + c.literal + "}";
    if (!c.expected) {
      const auto failure = failureOf([&] { compileBlock(source); });
      ASSERT_TRUE(failure) << c.literal;
      EXPECT_EQ(failure->code, GenCode::Compiler) << c.literal;
      EXPECT_NE(failure->description.find("position 5:"), std::string::npos) << c.literal;
      continue;
    }
    const Value got = run(source, {});
    EXPECT_TRUE(same(got, *c.expected))
        << c.literal << " gave " << show(got) << ", expected " << show(*c.expected);
  }
  // 0x8000000000000000 does not wrap to a negative integer; it becomes floating 2^63, so it is not
  // below zero.
  EXPECT_FALSE(run("{|| 0x8000000000000000 < 0}", {}).isTrue());
  // 2^64 - 1 in both spellings rounds to the same double, 2^64, so the two compare equal.
  EXPECT_TRUE(run("{|| 0xFFFFFFFFFFFFFFFF == 18446744073709551615}", {}).isTrue());
}

// Reading a parameter the caller left out gives NIL and makes no cell for it; one assigned
// first is read back from the cell the assignment made.
TEST(CompiledBlock, ReadingAParameterLeftOutAllocatesNothing) {
  struct Case {
    const char* source;
    Value expected;
  } cases[] = {
      {"{|a, b| b}", Value()},
      {"{|a, b| b == NIL}", Value(true)},
      {"{|a, b, c| IIF(c == NIL, a, c)}", Value(1)},
  };
  // Every case is called with one argument, so b and c are left out.
  for (const Case& c : cases) {
    const Block b = compileBlock(c.source);
    Value got;
    // The test reads reached staying false as evidence that evaluation made no allocation when it
    // read the omitted parameter.
    const auto run = core_testing::runFailingAllocation(1, [&] { got = b(1); });
    EXPECT_FALSE(run.reached) << c.source;
    EXPECT_TRUE(same(got, c.expected)) << c.source << " gave " << show(got);
  }
  // Assigning an omitted parameter still works, and the later read returns the assigned value.
  EXPECT_EQ(compileBlock("{|a, b| b := 'x', b}")(1).str(), "x");
}

TEST(CompiledBlock, KeepsItsSourceText) {
  // The surrounding spaces are part of the expected source, so the text is kept verbatim.
  const char* text = " {|x| x + 1} ";
  Block b = compileBlock(text);
  EXPECT_EQ(b.source(), text);
  EXPECT_EQ(VAR2CHAR(Value(b)).str(), text);
  // CHAR2VAR with type "B" recompiles the kept text into a working block, here x + 1 applied to 1.
  Value again = CHAR2VAR(VAR2CHAR(Value(b)), "B");
  EXPECT_EQ(again.block()(1).intUnchecked(), 2);
}

TEST(CompiledBlock, NestedBlockKeepsItsOwnLiteral) {
  // The inner block's source is only its own literal slice, including the space before its closing
  // brace.
  Value inner = compileBlock("{|a| {|b| a+b }}")(1);
  EXPECT_EQ(inner.block().source(), "{|b| a+b }");
}

TEST(CompiledBlock, AssignmentReachesAByReferenceArgument) {
  Value v = 1;
  // ref(v) passes v by reference, so += writes 1 + 41 back into v.
  compileBlock("{|x| x += 41}")(ref(v));
  EXPECT_EQ(v.intUnchecked(), 42);
  // also when a nested block does the assigning while the outer evaluation runs
  Value w = 1;
  compileBlock("{|x| EVAL({|| x := 'set'})}")(ref(w));
  EXPECT_EQ(w.str(), "set");
}

TEST(CompiledBlock, NestedBlockOutlivesItsEnclosingEvaluation) {
  // Each call of makeCounter makes a fresh n for the returned block: first counts 11, 12, 13,
  // while second starts from its own 100 and gives 101.
  Block makeCounter = compileBlock("{|n| {|| ++n}}");
  Block first = makeCounter(10).block();
  Block second = makeCounter(100).block();
  EXPECT_EQ(first().intUnchecked(), 11);
  EXPECT_EQ(first().intUnchecked(), 12);
  EXPECT_EQ(second().intUnchecked(), 101);  // each evaluation has parameters of its own
  EXPECT_EQ(first().intUnchecked(), 13);
}

TEST(CompiledBlock, BlocksMadeInOneEvaluationShareItsParameters) {
  // Both blocks come from one evaluation, so they share its n. Array positions passed to at() are
  // 1-based.
  Value pair = compileBlock("{|n| { {|v| n := v}, {|| n} }}")(0);
  Block setter = pair.array().at(1).block();
  Block getter = pair.array().at(2).block();
  setter("shared");
  EXPECT_EQ(getter().str(), "shared");
}

TEST(CompiledBlock, ReachesParametersAcrossBlocksWithoutOwnEnvironment) {
  // the middle block has no captured parameter of its own; the innermost reaches the outermost
  Block b = compileBlock("{|a| {|b| {|c| a := a + b + c, a}}}");
  // Trace: a = 1, b = 10, c = 100 gives a = 111. The second call adds 110 to the stored a, giving
  // 221, so the outermost a persists between calls.
  Value middle = b(1);
  Value inner = middle.block()(10);
  EXPECT_EQ(inner.block()(100).intUnchecked(), 111);
  EXPECT_EQ(inner.block()(100).intUnchecked(), 221);
}

TEST(CompiledBlock, ArrayLiteralIsNewOnEveryEvaluation) {
  Block b = compileBlock("{|| {1}}");
  Value x = b();
  Value y = b();
  // Each evaluation builds a new array, so the two results are distinct under exactEquals even
  // though their contents match.
  EXPECT_FALSE(exactEquals(x, y));
}

// The compiled operators compute what the value core's operators compute, kind included.
TEST(CompiledBlock, OperatorsAgreeWithTheValueCore) {
  // The operands mix kinds (string, date, logical) to provoke errors, and include zero, -1,
  // INT64_MIN and INT64_MAX to reach division by zero and 64-bit overflow, such as INT64_MIN / -1.
  const std::vector<Value> operands{
      Value(7),         Value(-3), Value(0),    Value(2.5),           Value(INT64_MAX),
      Value(INT64_MIN), Value(-1), Value("ab"), Value::date(2460000), Value(true)};
  struct Op {
    const char* source;
    Value (*core)(const Value&, const Value&);
  };
  // The single = maps to plainEquals while == maps to operator==, so each compiled comparison is
  // checked against its own core function.
  const std::vector<Op> ops{
      {"{|a, b| a + b}", [](const Value& a, const Value& b) { return a + b; }},
      {"{|a, b| a - b}", [](const Value& a, const Value& b) { return a - b; }},
      {"{|a, b| a * b}", [](const Value& a, const Value& b) { return a * b; }},
      {"{|a, b| a / b}", [](const Value& a, const Value& b) { return a / b; }},
      {"{|a, b| a % b}", [](const Value& a, const Value& b) { return a % b; }},
      {"{|a, b| a ** b}", [](const Value& a, const Value& b) { return power(a, b); }},
      {"{|a, b| a < b}", [](const Value& a, const Value& b) { return Value(a < b); }},
      {"{|a, b| a >= b}", [](const Value& a, const Value& b) { return Value(a >= b); }},
      {"{|a, b| a == b}", [](const Value& a, const Value& b) { return Value(a == b); }},
      {"{|a, b| a = b}", [](const Value& a, const Value& b) { return Value(plainEquals(a, b)); }},
  };
  for (const Op& op : ops) {
    Block compiled = compileBlock(op.source);
    for (const Value& a : operands) {
      for (const Value& b : operands) {
        std::optional<Value> expected;
        // Both sides run under failureOf and must agree on whether they fail, then on the error
        // code; if neither fails, same() also requires matching kinds, integral against floating.
        auto expectedFailure = failureOf([&] { expected = op.core(a, b); });
        std::optional<Value> got;
        auto gotFailure = failureOf([&] { got = compiled(a, b); });
        std::string what = std::string(op.source) + " with " + show(a) + ", " + show(b);
        // This must be an ASSERT, because the branch below dereferences gotFailure whenever
        // expectedFailure is set.
        ASSERT_EQ(expectedFailure.has_value(), gotFailure.has_value()) << what;
        if (expectedFailure) {
          EXPECT_EQ(expectedFailure->code, gotFailure->code) << what;
        } else {
          EXPECT_TRUE(same(*got, *expected)) << what << ": " << show(*got);
        }
      }
    }
  }
}

// Defines a class with one variable, nValue, set to 0 by init; times returns nValue multiplied by
// the first argument.
struct Counter {
  static Value classObject() {
    return defineClass("CompilerTestCounter", [](ClassBuilder& c) {
      c.var("nValue");
      c.method("init", [](ObjectView self, Args&) {
        self.set("nValue", 0);
        return Value(self);
      });
      c.method("times", [](ObjectView self, Args& a) { return self.get("nValue") * a.get(1); });
    });
  }
};

TEST(CompiledBlock, ReadsAssignsAndSendsToObjects) {
  Value o = newObject(Counter::classObject());
  // Trace: nValue := 5, then += 2 gives 7, then ++ gives 8, then times(3) gives 24. The lowercase
  // nvalue shows that member names ignore case.
  Block b = compileBlock("{|o| o:nValue := 5, o:nvalue += 2, o:nValue++, o:times(3)}");
  EXPECT_EQ(b(o).intUnchecked(), 24);
  EXPECT_EQ(o.get("nValue").intUnchecked(), 8);
  EXPECT_EQ(compileBlock("{|o| o:nValue}")(o).intUnchecked(), 8);
}

TEST(CompiledBlock, CallsFunctionsRegisteredAfterCompiling) {
  // Compiling does not resolve function names. Before registration, evaluation raises NoMethod;
  // afterwards the mixed-case registration matches the uppercase call, so 20 * 2 + 1 is 41.
  Block b = compileBlock("{|x| COMPILERTEST_TWICE(x) + 1}");
  auto missing = failureOf([&] { b(1); });
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->code, GenCode::NoMethod);
  registerFunction("CompilerTest_Twice", [](Args& a) { return a.get(1) * Value(2); });
  EXPECT_EQ(b(20).intUnchecked(), 41);
}

struct SyntaxCase {
  const char* source;
  int position;  // 1-based, as the description names it
};

void PrintTo(const SyntaxCase& c, std::ostream* os) {
  *os << c.source;
}

// Checks that compile (compileBlock or compileExpression) refuses c.source as a compiler error
// that names c.position.
void expectRefused(const SyntaxCase& c, Block (*compile)(std::string_view)) {
  auto failure = failureOf([&] { compile(c.source); });
  ASSERT_TRUE(failure) << c.source;
  EXPECT_EQ(failure->code, GenCode::Compiler);
  // Builds the "position N:" marker that the description must contain.
  std::string where = "position " + std::to_string(c.position) + ":";
  EXPECT_NE(failure->description.find(where), std::string::npos)
      << c.source << ": " << failure->description;
}

class BlockTextIsRefused : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(BlockTextIsRefused, NamingThePosition) {
  expectRefused(GetParam(), compileBlock);
}

// Examples: {|x| y} fails at 6, the unknown y. {|x, x| 1} fails at 6, the repeated parameter. {|x|
// 1++} fails at 7, because ++ needs something assignable. {|| {|a| a}, a} fails at 14, because a
// exists only inside the inner block.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, BlockTextIsRefused,
    ::testing::Values(
        SyntaxCase{"", 1}, SyntaxCase{"1 + 2", 1}, SyntaxCase{"{1, 2}", 2},
        SyntaxCase{"{|x| x + }", 10}, SyntaxCase{"{|x| x", 7}, SyntaxCase{"{|x| x} + 1", 9},
        SyntaxCase{"{|x| y}", 6}, SyntaxCase{"{|x, x| 1}", 6}, SyntaxCase{"{|x| 'abc}", 6},
        SyntaxCase{"{|x| 1 := x}", 8}, SyntaxCase{"{|x| x + 1 := 2}", 12},
        SyntaxCase{"{|x| (x}", 8}, SyntaxCase{"{|x| x[1}", 9}, SyntaxCase{"{|x| x:}", 8},
        SyntaxCase{"{|x| .X.}", 6}, SyntaxCase{"{|x| x ~ 1}", 8}, SyntaxCase{"{|x| IIF(x, 1)}", 6},
        SyntaxCase{"{|x| 1++}", 7}, SyntaxCase{"{|x 1}", 5}, SyntaxCase{"{|| {|a| a}, a}", 14}));

// A block's body alone: the same language, its positions counted in the text as given.
TEST(CompiledExpression, EvaluatesAsTheBodyOfABlockWithoutParameters) {
  struct Case {
    const char* source;
    Value expected;
  } cases[] = {
      {"1 + 2", Value(3)},
      {"  7  ", Value(7)},
      {"LEN({1, 2}), 'last'", Value("last")},
      {"EVAL({|x| x * 2}, 21)", Value(42)},
      {"IIF(PCOUNT() == 0, 'none', 'some')", Value("none")},
      {"(1, 2) * 3", Value(6)},
  };
  // Each expression behaves like a block without parameters, so PCOUNT() is 0.
  for (const Case& c : cases) {
    const Value got = compileExpression(c.source)();
    EXPECT_TRUE(same(got, c.expected)) << c.source << ": " << show(got);
  }
  // A block literal forming the whole expression evaluates to that block, which can then be
  // called.
  const Value literal = compileExpression("{|x| x + 1}")();
  ASSERT_TRUE(literal.isBlock());
  EXPECT_EQ(literal.block()(1).intUnchecked(), 2);
}

TEST(CompiledExpression, KeepsItsTextAsABlockLiteral) {
  // The kept source wraps the text as "{|| " + text + "}", so it round-trips through VAR2CHAR and
  // CHAR2VAR.
  Block b = compileExpression("1 + 2");
  EXPECT_EQ(b.source(), "{|| 1 + 2}");
  EXPECT_EQ(CHAR2VAR(VAR2CHAR(Value(b)), "B").block()().intUnchecked(), 3);
}

TEST(CompiledExpression, RefusesATextThatIsNoBodyNamingThePositionInIt) {
  // Positions count in the text as given: in "   " the end is position 4, and in "x + 1" position
  // 1 is x, unknown because there are no parameters.
  const SyntaxCase cases[] = {
      {"", 1},   {"   ", 4}, {"1 +", 4},       {"1)", 2},  {"}", 1},        {"x + 1", 1},
      {"(1", 3}, {"1, ", 4}, {"{|x| x +}", 9}, {"1 2", 3}, {"{|| 1} }", 8}, {"{1, 2", 6},
  };
  for (const SyntaxCase& c : cases) expectRefused(c, compileExpression);
}

// Texts that would take the parser, the evaluation or the freeing of the tree arbitrarily deep
// are refused with an error instead of running the stack out.
TEST(BlockTextIsRefused, WhenNestedOrChainedWithoutBound) {
  // 200000 levels of parentheses, braces, prefix operators, chained operators, subscripts or
  // nested block literals.
  const std::size_t n = 200000;
  const std::vector<std::string> texts{
      "{|| " + std::string(n, '(') + "1" + std::string(n, ')') + "}",
      "{|| " + std::string(n, '{') + std::string(n, '}') + "}",
      "{|| " + std::string(n, '-') + "1}",
      "{|| " + std::string(n, '!') + ".T.}",
      [&] {
        std::string s = "{|x| x";
        for (std::size_t i = 0; i < n; ++i) s += "+1";
        return s + "}";
      }(),
      [&] {
        std::string s = "{|x| x";
        for (std::size_t i = 0; i < n; ++i) s += "[1]";
        return s + "}";
      }(),
      [&] {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += "{||";
        return s + std::string(n, '}');
      }(),
  };
  // Only the Compiler code is checked; substr keeps the failure message short.
  for (const std::string& text : texts) {
    auto failure = failureOf([&] { compileBlock(text); });
    ASSERT_TRUE(failure) << text.substr(0, 20);
    EXPECT_EQ(failure->code, GenCode::Compiler);
  }
}

TEST(CompiledBlock, ModerateNestingCompiles) {
  const std::size_t n = 100;
  // 100 levels still compile and evaluate, so the refusal above is not set off by ordinary
  // nesting.
  std::string text = "{|| " + std::string(n, '(') + "1" + std::string(n, ')') + "}";
  EXPECT_EQ(compileBlock(text)().intUnchecked(), 1);
}

struct RuntimeCase {
  const char* source;
  std::vector<Value> args;
  GenCode code;
};

void PrintTo(const RuntimeCase& c, std::ostream* os) {
  *os << c.source;
}

class CompiledBlockRaises : public ::testing::TestWithParam<RuntimeCase> {};

TEST_P(CompiledBlockRaises, TheValueCoreError) {
  const RuntimeCase& c = GetParam();
  // Every source here compiles, so any failure comes from evaluation and must carry the value
  // core's code.
  auto failure = failureOf([&] { run(c.source, c.args); });
  ASSERT_TRUE(failure) << c.source;
  EXPECT_EQ(failure->code, c.code) << c.source << ": " << failure->description;
}

// The last case has a block that evaluates itself without end; it must raise Overflow.
INSTANTIATE_TEST_SUITE_P(
    Failures, CompiledBlockRaises,
    ::testing::Values(RuntimeCase{"{|| 1 + 'a'}", {}, GenCode::Argument},
                      RuntimeCase{"{|| 1 / 0}", {}, GenCode::ZeroDiv},
                      RuntimeCase{"{|| 1 .AND. .T.}", {}, GenCode::Argument},
                      RuntimeCase{"{|| .T. .AND. 1}", {}, GenCode::Argument},
                      RuntimeCase{"{|| .NOT. 'x'}", {}, GenCode::Argument},
                      RuntimeCase{"{|| IIF(1, 2, 3)}", {}, GenCode::Argument},
                      RuntimeCase{"{|| -'x'}", {}, GenCode::Argument},
                      RuntimeCase{"{|| +'x'}", {}, GenCode::Argument},
                      RuntimeCase{"{|a| a[3]}", {Value(Array{1})}, GenCode::Bound},
                      RuntimeCase{"{|a| a[0] := 1}", {Value(Array{1})}, GenCode::Bound},
                      RuntimeCase{"{|a| a[1]}", {Value("abc")}, GenCode::Argument},
                      RuntimeCase{"{|a| a:foo()}", {Value(1)}, GenCode::NoMethod},
                      RuntimeCase{"{|| NOSUCHFUNCTION(1)}", {}, GenCode::NoMethod},
                      RuntimeCase{"{|| PVALUE('x')}", {}, GenCode::Argument},
                      // prefix operators as right operands compile; what they give
                      // must then suit the operator
                      RuntimeCase{"{|a| 1 + !a}", {Value(true)}, GenCode::Argument},
                      RuntimeCase{"{|a| 2 / .NOT. a}", {Value(true)}, GenCode::Argument},
                      RuntimeCase{"{|a| -.NOT. a}", {Value(true)}, GenCode::Argument},
                      RuntimeCase{"{|a, b| a $ !b}", {Value("x"), Value(true)}, GenCode::Argument},
                      RuntimeCase{"{|a| 2 ** !a}", {Value(true)}, GenCode::Argument},
                      // a block that evaluates itself without end
                      RuntimeCase{
                          "{|| EVAL({|b| EVAL(b, b)}, {|b| EVAL(b, b)})}", {}, GenCode::Overflow}));

TEST(CompiledBlock, ErrorHandlerCanBreakOutOfAnEvaluation) {
  Block b = compileBlock("{|x| x + 1, 'not reached'}");
  // x + 1 with the string "a" raises an error. The handler's return value, the failed operation
  // "+", becomes the result, and 'not reached' is never evaluated.
  Value r = guardedCall([&] { return b("a"); }, [](Value& err) { return err.get("operation"); });
  EXPECT_EQ(r.str(), "+");
}

TEST(CompiledBlockConcurrency, OneBlockEvaluatedOnManyThreads) {
  // Trace for n = 5: the inner EVAL sets n to 6, COMPILERTEST_LATE returns 6, and STR's width adds
  // 10, giving 16. The function is registered after compiling and before any thread starts.
  Block b = compileBlock("{|n| EVAL({|m| n := n + m}, 1), COMPILERTEST_LATE(n) + LEN(STR(n))}");
  registerFunction("CompilerTest_Late", [](Args& a) { return a.get(1); });
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // Thread t uses n from t * 10000 to t * 10000 + 1999, so no two threads pass the same
        // value and any leak of n between evaluations changes a result.
        int n = t * 10000 + i;
        // n + 1 plus the width of STR (10)
        if (b(n).toInt() != n + 1 + 10) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
