// The standard functions callable by name (compiled code blocks, dynamic callers). Registered
// when the core loads; an application adds its own with registerFunction.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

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

// Calls a C++ function whose parameters are all values with the argument cells; arguments
// not passed are NIL, which every such function reads as "left out".
template <class R, class... P, std::size_t... I>
Value invoke(R (*fn)(P...), Args& a, std::index_sequence<I...>) {
  return Value(fn(a.get(static_cast<int>(I + 1))...));
}

template <class R, class... P>
constexpr std::size_t arity(R (*)(P...)) {
  return sizeof...(P);
}

template <auto Fn>
Value adapt(Args& a) {
  return invoke(Fn, a, std::make_index_sequence<arity(Fn)>{});
}

[[noreturn]] void wrongKind(const char* operation, std::initializer_list<Value> args) {
  raise(GenCode::Argument, "Parameter has a wrong data type", operation, args);
}

int wholeArgument(const Args& a, int n, const char* operation) {
  const Value& v = a.get(n);
  if (v.isNil()) return 0;
  if (!v.isNumeric()) wrongKind(operation, {v});
  // Saturated: a number beyond int names nothing, where wrapping would name a small one.
  return static_cast<int>(std::clamp<std::int64_t>(v.toInt(), std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

std::string_view textArgument(const Args& a, int n, const char* operation) {
  const Value& v = a.get(n);
  if (!v.isString()) wrongKind(operation, {v});
  return v.str();
}

// EVAL (b, ...): the block sees the remaining cells as they are, by-reference ones included.
Value eval(Args& a) {
  const Value& b = a.get(1);
  if (!b.isBlock()) wrongKind("EVAL", {b});
  Args rest(a.cells() + 1, a.count() - 1);
  return b.block().eval(rest);
}

Value errorBlock(Args& a) {
  return a.count() == 0 ? ERRORBLOCK() : ERRORBLOCK(a.get(1));
}
Value breakOut(Args& a) {
  BREAK(a.get(1));
}

Value set(Args& a) {
  int id = wholeArgument(a, 1, "SET");
  return a.count() < 2 ? SET(id) : SET(id, a.get(2));
}

Value procName(Args& a) {
  return Value(PROCNAME(wholeArgument(a, 1, "PROCNAME")));
}
Value procLine(Args& a) {
  return Value(static_cast<std::int64_t>(PROCLINE(wholeArgument(a, 1, "PROCLINE"))));
}

Value classObject(Args& a) {
  return CLASSOBJECT(textArgument(a, 1, "CLASSOBJECT"));
}
Value isMethod(Args& a) {
  return Value(ISMETHOD(a.get(1), textArgument(a, 2, "ISMETHOD")));
}

struct Entry {
  const char* name;
  Value (*fn)(Args&);
};

const Entry kStandard[] = {
    // kinds and evaluation
    {"VALTYPE", adapt<&VALTYPE>},
    {"EMPTY", adapt<&EMPTY>},
    {"LEN", adapt<&LEN>},
    {"EVAL", eval},
    // arrays
    {"ARRAY", adapt<&ARRAY>},
    {"AADD", adapt<&AADD>},
    {"ADEL", adapt<&ADEL>},
    {"AINS", adapt<&AINS>},
    {"AREMOVE", adapt<&AREMOVE>},
    {"ASIZE", adapt<&ASIZE>},
    {"ATAIL", adapt<&ATAIL>},
    {"AFILL", adapt<&AFILL>},
    {"ACLONE", adapt<&ACLONE>},
    {"ASCAN", adapt<&ASCAN>},
    {"AEVAL", adapt<&AEVAL>},
    {"ASORT", adapt<&ASORT>},
    // conversions and numbers
    {"VAR2CHAR", adapt<&VAR2CHAR>},
    {"CHAR2VAR", adapt<&CHAR2VAR>},
    {"STR", adapt<&STR>},
    {"STRZERO", adapt<&STRZERO>},
    {"VAL", adapt<&VAL>},
    {"INT", adapt<&INT>},
    {"ROUND", adapt<&ROUND>},
    {"ABS", adapt<&ABS>},
    {"MAX", adapt<&MAX>},
    {"MIN", adapt<&MIN>},
    {"TRANSFORM", adapt<&TRANSFORM>},
    // text
    {"SUBSTR", adapt<&SUBSTR>},
    {"LEFT", adapt<&LEFT>},
    {"RIGHT", adapt<&RIGHT>},
    {"AT", adapt<&AT>},
    {"RAT", adapt<&RAT>},
    {"STRTRAN", adapt<&STRTRAN>},
    {"ALLTRIM", adapt<&ALLTRIM>},
    {"LTRIM", adapt<&LTRIM>},
    {"TRIM", adapt<&TRIM>},
    {"RTRIM", adapt<&RTRIM>},
    {"UPPER", adapt<&UPPER>},
    {"LOWER", adapt<&LOWER>},
    {"SPACE", adapt<&SPACE>},
    {"REPLICATE", adapt<&REPLICATE>},
    {"CHR", adapt<&CHR>},
    {"ASC", adapt<&ASC>},
    {"PADR", adapt<&PADR>},
    {"PADL", adapt<&PADL>},
    {"PADC", adapt<&PADC>},
    // dates and times
    {"DATE", adapt<&DATE>},
    {"SECONDS", adapt<&SECONDS>},
    {"TIME", adapt<&TIME>},
    {"DTOS", adapt<&DTOS>},
    {"STOD", adapt<&STOD>},
    {"DTOC", adapt<&DTOC>},
    {"CTOD", adapt<&CTOD>},
    {"YEAR", adapt<&YEAR>},
    {"MONTH", adapt<&MONTH>},
    {"DAY", adapt<&DAY>},
    {"DOW", adapt<&DOW>},
    // tools; files only where reading them changes nothing
    {"NUMTOKEN", adapt<&NUMTOKEN>},
    {"TOKEN", adapt<&TOKEN>},
    {"SECTOTIME", adapt<&SECTOTIME>},
    {"UUIDCREATE", adapt<&UUIDCREATE>},
    {"UUIDTOCHAR", adapt<&UUIDTOCHAR>},
    {"GETENV", adapt<&GETENV>},
    {"APPNAME", adapt<&APPNAME>},
    {"FEXISTS", adapt<&FEXISTS>},
    {"CURDIR", adapt<&CURDIR>},
    // the application
    {"GETAPPLICATION", adapt<&GETAPPLICATION>},
    {"POSTAPPEVENT", adapt<&POSTAPPEVENT>},
    // errors, activations, settings, classes
    {"ERRORBLOCK", errorBlock},
    {"BREAK", breakOut},
    {"PROCNAME", procName},
    {"PROCLINE", procLine},
    {"SET", set},
    {"CLASSOBJECT", classObject},
    {"ISMETHOD", isMethod},
    {"DATAOBJECT", adapt<&DATAOBJECT>},
};

[[maybe_unused]] const bool kRegistered = [] {
  for (const Entry& e : kStandard) registerFunction(e.name, e.fn);
  return true;
}();

}  // namespace

}  // namespace core
