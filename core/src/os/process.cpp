// What the process knows about itself: its environment and its program file.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <rigprobe/core/tools.h>
#include "stdlib/argument_checks.h"

namespace core {

Value GETENV(const Value& cName) {
  const char* value = std::getenv(std::string(cName.str()).c_str());
  return Value(value ? value : "");
}

namespace {

std::string programPath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);  // the link may have been cut: read it again with more room
  }
}

}  // namespace

Value APPNAME(const Value& lFull) {
  if (!lFull.isNil() && !lFull.isLogical()) detail::argumentError("APPNAME", {lFull});
  const std::string path = programPath();
  if (lFull.isTrue()) return Value(path);
  const auto slash = path.rfind('/');
  return Value(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace core
