// The three ways rigprobe-eval takes its texts. Each returns the exit status (exit_status.h).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace rigprobe_eval {

// Every text in order: its value on a line of standard output, or its failure on standard
// error as "rigprobe-eval: argument N: ..."; kFailed when any one failed.
int evaluateTexts(const std::vector<std::string>& texts);

// Every line of in that is not blank, the same way, failures as "rigprobe-eval: NAME:LINE: ...";
// kFailed when any one failed (the rest are still evaluated), kUsage when in cannot be read.
int evaluateLines(std::FILE* in, const char* name);

// The loop at a terminal: a prompt, a line, its value or its failure (on standard error), until
// the end of the input; failures do not end it. kOk at the end.
int interact();

}  // namespace rigprobe_eval
