// ArrayQueue: a first-in, first-out queue of values that threads share. get never waits: an
// empty queue answers NIL. Derives from zvObj of the outside library ZVOBJ.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// The class function: returns the class object "ArrayQueue", defined on the first call. It and
// the queue's methods raise std::bad_alloc only.
//
// Messages of "ArrayQueue", besides those of zvObj (every one but init runs under the object's
// SYNC lock):
//
// | message | arguments | result |
// |---|---|---|
// | init | none (new) | the object, with an empty queue |
// | put | xValue: appended at the tail (NIL too) | xValue, exactly as passed |
// | get | none; never waits | the value at the head, taken off; NIL for an empty queue |
// | clear | none | the object |
// | empty | none | true when nothing is queued |
TOOLBELT_API core::Value ARRAYQUEUE();

}  // namespace toolbelt
