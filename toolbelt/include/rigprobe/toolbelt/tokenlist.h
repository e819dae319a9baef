// TokenList: an ordered list of {token, value} pairs, looked up by a linear scan from the front.
// Keys compare exactly or, by default, without regard to case. Every method but init runs under
// the object's lock.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// The class function: returns the class object "TokenList", defined on the first call; raises
// std::bad_alloc only. In a list that ignores case, a key that is no string raises an
// ErrorObject (GenCode::Argument); list and evalList raise what the caller's block raises.
//
// Messages of "TokenList" (every one but init runs under the object's SYNC lock):
//
// | message | arguments | result |
// |---|---|---|
// | init | lCaseSensitive (NIL: false), aPairs: {cToken, xValue} pairs to start with (new) | the object |
// | add | cToken, xValue: a pair appended, even when the token is there already | the object |
// | set | cToken, xValue, lAdd (NIL: true): append the pair when the token is missing | the object |
// | get | cToken | the value of the first pair with the token; NIL when none |
// | del | cToken: the first pair with the token is removed, later ones stay | the object |
// | scan | cToken | the position of the first pair with the token, 0 when none |
// | clear | none | the object |
// | clone | none | a new array of new {cToken, xValue} pairs |
// | cloneList | none | a new list of the same class and case mode with a copy of the pairs |
// | list | bValidToken: asked with each token (NIL: every pair) | a new array of the values of the pairs taken |
// | evalList | bBlock (pair, position), nStart, nCount, lAssign | the object |
// | empty | none | true when there are no pairs |
TOOLBELT_API core::Value TOKENLIST();

}  // namespace toolbelt
