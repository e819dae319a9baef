// Everything an application of the family needs from the value core.
#pragma once

#include "core/activation.h"
#include "core/app.h"
#include "core/arrays.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/error.h"
#include "core/functions.h"
#include "core/klass.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/value.h"
