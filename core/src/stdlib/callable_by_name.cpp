// The standard functions callable by name (compiled code blocks, dynamic callers). Registered
// when the core loads; an application adds its own with registerFunction.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/app.h>
#include <rigprobe/core/arrays.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/error.h>
#include <rigprobe/core/files.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/core/settings.h>
#include <rigprobe/core/text.h>
#include <rigprobe/core/tools.h>

namespace core {

namespace {

[[noreturn]] void wrongKind(const char* operation, std::initializer_list<Value> args) {
  raise(GenCode::Argument, "Parameter has a wrong data type", operation, args);
}

// NIL gives 0 and any non-numeric kind raises; a numeric is clamped to int, so 5e9 becomes
// 2147483647 rather than a wrapped small or negative id.
int wholeArgument(const Args& a, int n, const char* operation) {
  const Value& v = a.get(n);
  if (v.isNil()) return 0;
  if (!v.isNumeric()) wrongKind(operation, {v});
  // Saturated: a number beyond int names nothing, where wrapping would name a small one.
  return static_cast<int>(std::clamp<std::int64_t>(v.toInt(), std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// Unlike wholeArgument, NIL is not accepted here: only a string passes, anything else raises a
// wrong-kind error naming the operation.
std::string_view textArgument(const Args& a, int n, const char* operation) {
  const Value& v = a.get(n);
  if (!v.isString()) wrongKind(operation, {v});
  return v.str();
}

// EVAL (b, ...): the block sees the remaining cells as they are, by-reference ones included.
Value eval(Args& a) {
  // Argument 1 must be the block; the rest view starts one cell further and is one shorter, so
  // EVAL(b, x, y) hands the block exactly the two cells x and y.
  const Value& b = a.get(1);
  if (!b.isBlock()) wrongKind("EVAL", {b});
  Args rest(a.cells() + 1, a.count() - 1);
  return b.block().eval(rest);
}

Value errorBlock(Args& a) {
  // The argument count, not the value, picks the overload: with no arguments the error block is
  // only read, while an explicitly passed NIL is handed on as the first argument.
  return a.count() == 0 ? ERRORBLOCK() : ERRORBLOCK(a.get(1));
}
Value breakOut(Args& a) {
  BREAK(a.get(1));
}

Value set(Args& a) {
  int id = wholeArgument(a, 1, "SET");
  // As with ERRORBLOCK, the count decides: one argument reads setting id, two pass the second even
  // when it is NIL; a NIL or missing id becomes 0 through wholeArgument.
  return a.count() < 2 ? SET(id) : SET(id, a.get(2));
}

Value procName(Args& a) {
  return Value(PROCNAME(wholeArgument(a, 1, "PROCNAME")));
}
Value procLine(Args& a) {
  // PROCLINE's result is widened to a 64-bit integer so the Value constructor makes an integral
  // value.
  return Value(static_cast<std::int64_t>(PROCLINE(wholeArgument(a, 1, "PROCLINE"))));
}

Value classObject(Args& a) {
  return CLASSOBJECT(textArgument(a, 1, "CLASSOBJECT"));
}
Value isMethod(Args& a) {
  return Value(ISMETHOD(a.get(1), textArgument(a, 2, "ISMETHOD")));
}

// One callable-by-name function: its registered name and an adapter that receives the caller's
// argument cells.
struct Entry {
  const char* name;
  Value (*fn)(Args&);
};

// Most entries wrap a positional function through the positional template; the hand-written
// adapters above serve the functions that depend on how many arguments were passed, take the cells
// as they are, or first convert an argument to int or text with the checks above.
const Entry kStandard[] = {
    // kinds and evaluation
    {"VALTYPE", positional<&VALTYPE>},
    {"EMPTY", positional<&EMPTY>},
    {"LEN", positional<&LEN>},
    {"EVAL", eval},
    // arrays
    {"ARRAY", positional<&ARRAY>},
    {"AADD", positional<&AADD>},
    {"ADEL", positional<&ADEL>},
    {"AINS", positional<&AINS>},
    {"AREMOVE", positional<&AREMOVE>},
    {"ASIZE", positional<&ASIZE>},
    {"ATAIL", positional<&ATAIL>},
    {"AFILL", positional<&AFILL>},
    {"ACLONE", positional<&ACLONE>},
    {"ASCAN", positional<&ASCAN>},
    {"AEVAL", positional<&AEVAL>},
    {"ASORT", positional<&ASORT>},
    // conversions and numbers
    {"VAR2CHAR", positional<&VAR2CHAR>},
    {"CHAR2VAR", positional<&CHAR2VAR>},
    {"STR", positional<&STR>},
    {"STRZERO", positional<&STRZERO>},
    {"VAL", positional<&VAL>},
    {"INT", positional<&INT>},
    {"ROUND", positional<&ROUND>},
    {"ABS", positional<&ABS>},
    {"MAX", positional<&MAX>},
    {"MIN", positional<&MIN>},
    {"TRANSFORM", positional<&TRANSFORM>},
    // text
    {"SUBSTR", positional<&SUBSTR>},
    {"LEFT", positional<&LEFT>},
    {"RIGHT", positional<&RIGHT>},
    {"AT", positional<&AT>},
    {"RAT", positional<&RAT>},
    {"STRTRAN", positional<&STRTRAN>},
    {"ALLTRIM", positional<&ALLTRIM>},
    {"LTRIM", positional<&LTRIM>},
    {"TRIM", positional<&TRIM>},
    {"RTRIM", positional<&RTRIM>},
    {"UPPER", positional<&UPPER>},
    {"LOWER", positional<&LOWER>},
    {"SPACE", positional<&SPACE>},
    {"REPLICATE", positional<&REPLICATE>},
    {"CHR", positional<&CHR>},
    {"ASC", positional<&ASC>},
    {"PADR", positional<&PADR>},
    {"PADL", positional<&PADL>},
    {"PADC", positional<&PADC>},
    // dates and times
    {"DATE", positional<&DATE>},
    {"SECONDS", positional<&SECONDS>},
    {"TIME", positional<&TIME>},
    {"DTOS", positional<&DTOS>},
    {"STOD", positional<&STOD>},
    {"DTOC", positional<&DTOC>},
    {"CTOD", positional<&CTOD>},
    {"YEAR", positional<&YEAR>},
    {"MONTH", positional<&MONTH>},
    {"DAY", positional<&DAY>},
    {"DOW", positional<&DOW>},
    // tools; files only where reading them changes nothing
    {"NUMTOKEN", positional<&NUMTOKEN>},
    {"TOKEN", positional<&TOKEN>},
    {"SECTOTIME", positional<&SECTOTIME>},
    {"UUIDCREATE", positional<&UUIDCREATE>},
    {"UUIDTOCHAR", positional<&UUIDTOCHAR>},
    {"GETENV", positional<&GETENV>},
    {"APPNAME", positional<&APPNAME>},
    {"FEXISTS", positional<&FEXISTS>},
    {"CURDIR", positional<&CURDIR>},
    // the application
    {"GETAPPLICATION", positional<&GETAPPLICATION>},
    {"POSTAPPEVENT", positional<&POSTAPPEVENT>},
    // errors, activations, settings, classes
    {"ERRORBLOCK", errorBlock},
    {"BREAK", breakOut},
    {"PROCNAME", procName},
    {"PROCLINE", procLine},
    {"SET", set},
    {"CLASSOBJECT", classObject},
    {"ISMETHOD", isMethod},
    {"DATAOBJECT", positional<&DATAOBJECT>},
};

// The lambda runs while this constant is initialised, so every table entry is registered during
// this file's static initialisation; the stored true is never read, hence maybe_unused.
[[maybe_unused]] const bool kRegistered = [] {
  // Names are registered in table order, one registerFunction call per entry.
  for (const Entry& e : kStandard) registerFunction(e.name, e.fn);
  return true;
}();

}  // namespace

}  // namespace core
