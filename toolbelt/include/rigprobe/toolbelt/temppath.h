// The application's temporary directory.
//
// zvTemp answers through class methods sent to its class object (listed at ZVTEMP below).
// Paths keep their letter case.
#pragma once

#include <rigprobe/core/value.h>
#include <rigprobe/toolbelt/api.h>

namespace toolbelt {

// The class object of "zvTemp", defined on the first call; raises std::bad_alloc only. Its
// PathName and appTempFile raise an ErrorObject (GenCode::Argument) for a cPath or cExt that is
// no string (appTempFile: nor NIL).
//
// Messages of "zvTemp", sent to its class object:
//
// | message | arguments | result |
// |---|---|---|
// | PathName (class) | cPath | the directory part of cPath with its trailing "/"; "" without any "/" |
// | appTemp (class) | lTrailing: with a trailing "/" | the application temp folder "kqtemp": beside the program, or in the current directory when "ZVDEV" is set |
// | appTempFile (class) | cExt | appTemp() followed by a new UUID text, "." and cExt |
// | envTemp (class) | none | the user's temporary directory ("TEMP", else "TMPDIR", else /tmp) |
// | getRootTemp (class) | none | envTemp() when a file can be created there, else appTemp(); without trailing "/", created when missing |
// | getTempPath (class) | none | the main form's userTempPath when it offers a non-empty one, else getRootTemp() |
// | init | none (new) | the object |
TOOLBELT_API core::Value ZVTEMP();
// The absolute working directory of the process ("" when it cannot be read); raises
// std::bad_alloc only.
TOOLBELT_API core::Value CURPATHTEMP();

}  // namespace toolbelt
