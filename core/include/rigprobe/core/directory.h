// The runtime's folder listing (DIRECTORY) and its wildcard match (LIKE).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <rigprobe/core/value.h>

namespace core {

// The entries of the names that match cMask, a folder path and a name pattern ("dir/*.txt"; a
// pattern alone lists the working directory). "*.*" matches every name, "*" any run of bytes,
// "?" one byte; names compare with their case. Each entry is the array {name, size, date, time,
// attributes}: the bare name, the size in bytes (0 for folders), the day and "hh:mm:ss" of the
// last change in local time, and the letters R (read-only), H (a name starting with "."),
// D (folder). Ordinary files are always listed; cAttr holding "D" adds the folders, "." and
// ".." among them. Entries come sorted by name bytes. A folder that cannot be read lists
// nothing. A cMask or cAttr that is neither NIL nor a string raises an ErrorObject
// (GenCode::Argument); otherwise it raises std::bad_alloc only.
CORE_API Value DIRECTORY(const Value& cMask = Value(), const Value& cAttr = Value());

// Whether the whole of cString matches cPattern: "*" stands for any run of bytes (also none),
// "?" for exactly one. Bytes compare exactly. A value that is no string raises an ErrorObject
// (GenCode::Argument).
CORE_API bool LIKE(const Value& cPattern, const Value& cString);

// One folder's names, for walkers that need no more than the kind of each entry.
enum class EntryKind : std::uint8_t {
  File,
  Folder,
  Other,  // a symbolic link, a special file, or a kind the file system did not report
};

// One name of a folder and its kind.
struct FolderEntry {
  // The bare name and its kind.
  std::string name;
  EntryKind kind;
};

// A folder's entries, with the device and inode that tell which folder was read.
struct FolderListing {
  // Whether the folder was read, which folder it is, and its entries.
  bool opened = false;  // false when the folder could not be read
  std::uint64_t device = 0;
  std::uint64_t inode = 0;           // with device: which real folder was read
  std::vector<FolderEntry> entries;  // sorted by name bytes, "." and ".." included
};

// Reads the folder at path; a folder that cannot be read gives opened false. Raises
// std::bad_alloc only.
CORE_API FolderListing readFolder(const std::string& path);

}  // namespace core
