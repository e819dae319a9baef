// The methods of ooArrayService that fill its list from the file system.
#pragma once

#include <rigprobe/core/value.h>

namespace toolbelt::directoryscan {

// The list member aData of an ooArrayService, shared by its methods and the scanning ones.
inline core::Value& data(core::ObjectView self) {
  static const core::Symbol name("aData");
  return self.ivar(name);
}

// Appends the entries of DIRECTORY (cMask, cAttr) whose names no pattern of aExclude matches.
core::Value directory(core::ObjectView self, core::Args& args);
// Appends the path of every file below cPath, depth first, in listing order.
core::Value directorySub(core::ObjectView self, core::Args& args);
// Whether cName matches a pattern of aExclude: with "*" a wildcard match, otherwise the whole
// name, both without regard to case.
core::Value excludedItem(core::ObjectView self, core::Args& args);

}  // namespace toolbelt::directoryscan
