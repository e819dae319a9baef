// Everything an application of the family needs from the value core.
#pragma once

#include <rigprobe/core/activation.h>
#include <rigprobe/core/app.h>
#include <rigprobe/core/arg_list.h>
#include <rigprobe/core/args.h>
#include <rigprobe/core/array.h>
#include <rigprobe/core/arrays.h>
#include <rigprobe/core/block.h>
#include <rigprobe/core/convert.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/error.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/core/object.h>
#include <rigprobe/core/settings.h>
#include <rigprobe/core/symbol.h>
#include <rigprobe/core/sync_lock.h>
#include <rigprobe/core/text.h>
#include <rigprobe/core/value.h>
#include <rigprobe/core/version.h>
