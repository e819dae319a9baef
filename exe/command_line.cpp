/*
 * Parses the arguments in one pass, noting --help and --version and stopping with a usage error at
 * the first other argument. Only after the pass does it print help, which wins over version, or
 * the version. With neither flag it returns nothing, so the caller opens the dialog.
 */
#include "command_line.h"

#include <string_view>

#include <rigprobe/core/version.h>

namespace rigprobe {

namespace {

constexpr std::string_view kUsage =
    "Opens the device-check dialog; a second start while it is shown ends at once.\n"
    "\n"
    "Options:\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

// Falls back to the fixed name when argv is empty or its first entry is null or empty, so every
// message names a program.
std::string_view programName(int argc, const char* const* argv) {
  return argc > 0 && argv[0] && *argv[0] ? argv[0] : "rigprobe";
}

}  // namespace

std::optional<int> handleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) {
  const std::string_view name = programName(argc, argv);
  bool help = false, version = false;
  // Every argument is checked first, so that a typo next to --help is still reported.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else {
      // Words starting with '-' are called options and others arguments; e.g. "x" gives "unknown
      // argument 'x'" and "-x" gives "unknown option '-x'".
      err << name << ": unknown " << (arg.starts_with('-') ? "option" : "argument") << " '" << arg
          << "'\n"
          << "usage: " << name << " [--help] [--version]\n";
      return kUsageError;
    }
  }
  if (help) {
    out << "usage: " << name << " [--help] [--version]\n" << kUsage;
    return 0;
  }
  if (version) {
    out << "rigprobe " << RIGPROBE_VERSION_STRING << "\n";
    return 0;
  }
  return std::nullopt;
}

}  // namespace rigprobe
