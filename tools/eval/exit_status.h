// The exit statuses of rigprobe-eval (see rigprobe-eval.1).
#pragma once

#include <tool_common/command_line.h>

namespace rigprobe_eval {

using tool_common::kOk;
constexpr int kFailed = 1;  // a text did not compile or failed while evaluating
using tool_common::kUsage;  // a usage error, or the standard streams failed

}  // namespace rigprobe_eval
