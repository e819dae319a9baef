// The exit statuses of rigprobe-eval (see rigprobe-eval.1).
#pragma once

namespace rigprobe_eval {

constexpr int kOk = 0;
constexpr int kFailed = 1;  // a text did not compile or failed while evaluating
constexpr int kUsage = 2;   // a usage error, or the standard streams failed

}  // namespace rigprobe_eval
