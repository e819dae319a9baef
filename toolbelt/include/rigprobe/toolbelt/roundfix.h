// ROUNDFIX: rounding that drops superfluous decimals.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// nValue rounded to nDec places (as ROUND does) without trailing decimal zeros: integral when
// nothing remains behind the point, ROUNDFIX(2.50, 2) is 2.5 and ROUNDFIX(2.0, 2) the integral 2.
// Raises as ROUND: an ErrorObject (GenCode::Argument) for a value of the wrong kind.
TOOLBELT_API core::Value ROUNDFIX(const core::Value& nValue, const core::Value& nDec);

}  // namespace toolbelt
