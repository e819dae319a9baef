// Reading a text line by line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace rigprobe_eval {

// The next line of in without its line end (LF or CR LF); nullopt at the end of the input or on
// a read error (ferror tells). A last line without a line end counts. Raises std::bad_alloc only.
std::optional<std::string> readLine(std::FILE* in);

// Whether a line holds nothing but blanks and tabs; such lines are passed over. Raises nothing.
bool isBlank(const std::string& line) noexcept;

}  // namespace rigprobe_eval
