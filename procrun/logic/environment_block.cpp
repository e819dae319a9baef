/*
 * Builds the zero-separated environment block a child receives, either from a scripting value or
 * from a dictionary's entries, and splits a block back into its entries. Every built block ends
 * with the four zero bytes of kClosing, after the last entry's own zero byte.
 */
#include "logic/environment_block.h"

#include <rigprobe/core/text.h>

namespace procrun {

namespace {

constexpr std::string_view kClosing{"\0\0\0\0", 4};

std::string trimmed(const core::Value& v) {
  return core::ALLTRIM(v).string();
}

}  // namespace

std::optional<std::string> environmentBlock(const core::Value& env) {
  // A prepared string is used as given, with only the closing bytes appended; it is neither split
  // nor trimmed.
  if (env.isString()) return std::string(env.str()) + std::string(kClosing);
  if (!env.isArray()) return std::nullopt;
  std::string block;
  const core::Array vars = env.array();
  const std::size_t count = vars.size();
  // The value core's arrays are indexed from 1, so i runs from 1 through count. A pair {" PATH ",
  // "/bin"} gives PATH=/bin after trimming.
  for (std::size_t i = 1; i <= count; ++i) {
    const core::Value& var = vars.at(static_cast<std::int64_t>(i));
    if (var.isArray()) {
      const core::Array pair = var.array();
      block += trimmed(pair.at(1)) + "=" + trimmed(pair.at(2));
    } else {
      block += trimmed(var);
    }
    block += '\0';
  }
  return block + std::string(kClosing);
}

std::string environmentBlock(const std::vector<EnvDictionary::Entry>& entries) {
  std::string block;
  for (const auto& [name, value] : entries) {
    block += name;
    block += '=';
    block += value;
    block += '\0';
  }
  return block + std::string(kClosing);
}

std::vector<std::string> blockEntries(std::string_view block) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start < block.size()) {
    const std::size_t end = block.find('\0', start);
    const std::string_view entry =
        block.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The first empty entry marks the end. In "A=1\0\0\0\0\0" the second search starts on a zero
    // byte, so the result is just A=1.
    if (entry.empty()) break;
    entries.emplace_back(entry);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return entries;
}

}  // namespace procrun
