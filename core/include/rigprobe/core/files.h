// Files and folders of the runtime: existence tests, creation, deletion and the current
// directory. Paths use "/" and keep their letter case. A path holding a zero byte names no file:
// the tests answer false and the other operations fail as for a missing file. A path that is
// no string raises, as for every operation of the value core given the wrong kind.
#pragma once

#include <string>
#include <string_view>

#include <rigprobe/core/value.h>

namespace core {

// With cAttr "D" (any case): whether cPath is a directory. Otherwise: whether cPath is an
// existing file that is not a directory. Symbolic links are followed. A cPath that is no
// string raises an ErrorObject (GenCode::Argument); a cAttr that is none counts as NIL.
CORE_API bool FEXISTS(const Value& cPath, const Value& cAttr = Value());
// Creates the directory cPath (one level, mode 0700); true when it did. A cPath that is no
// string raises an ErrorObject (GenCode::Argument).
CORE_API bool CREATEDIR(const Value& cPath);
// Deletes the file cFile (never a directory; a symbolic link itself, not its target).
// 0 when it did, -1 when it could not. A cFile that is no string raises an ErrorObject
// (GenCode::Argument).
CORE_API Value FERASE(const Value& cFile);
// The absolute working directory of the process, "" when it cannot be read; raises
// std::bad_alloc only.
CORE_API Value CURDIR();

// The user's temporary directory: "TEMP", else "TMPDIR", else "/tmp"; raises std::bad_alloc
// only.
CORE_API std::string userTempDir();
// Creates the file path exclusively, mode 0600; false when anything, also a symbolic link,
// already stands at that name (the link is neither followed nor written through). Raises
// nothing.
CORE_API bool createExclusive(const std::string& path);
// Creates a new empty file with an unpredictable name and the extension cExt (none when NIL or
// empty) in the directory cDir (the user's temporary directory when NIL or empty), exclusively
// and with mode 0600, and returns its full name; "" when no file could be created there. A cDir
// or cExt that is neither NIL nor a string raises an ErrorObject (GenCode::Argument).
CORE_API Value TEMPFILE(const Value& cDir = Value(), const Value& cExt = Value());

// Writes all of text to the descriptor, again after interruptions; stops at the first error.
// Raises nothing.
CORE_API void writeAll(int fd, std::string_view text);

}  // namespace core
