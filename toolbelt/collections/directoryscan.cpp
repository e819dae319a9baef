#include "directoryscan.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <rigprobe/core/arrays.h>
#include <rigprobe/core/directory.h>
#include <rigprobe/core/files.h>
#include <rigprobe/core/functions.h>
#include <rigprobe/core/text.h>
#include <rigprobe/toolbelt/arrayservice.h>

namespace toolbelt {
namespace {

using core::Args;
using core::Object;
using core::ObjectView;
using core::Value;

// The real folders (device and inode) on the path a directorySub on this thread is walking,
// from its start folder down to the one being read. A folder that is already among them is one
// of its own ancestors, reached again through a link: walking it would go round for ever. Any
// other folder is walked, also when a link leads to it a second time, so that every path to a
// file is listed. The outermost call owns the path; the nested calls it sends share it.
class AncestorPath {
 public:
  AncestorPath() : owner_(current_ == nullptr) {
    if (owner_) current_ = &folders_;
  }
  ~AncestorPath() {
    if (entered_) current_->pop_back();
    if (owner_) current_ = nullptr;
  }
  AncestorPath(const AncestorPath&) = delete;
  AncestorPath& operator=(const AncestorPath&) = delete;

  // Steps down into the folder; false, without stepping, when it is one of its ancestors.
  bool enter(const core::FolderListing& folder) {
    const Folder id{folder.device, folder.inode};
    if (std::find(current_->begin(), current_->end(), id) != current_->end()) return false;
    current_->push_back(id);
    entered_ = true;
    return true;
  }

 private:
  using Folder = std::pair<std::uint64_t, std::uint64_t>;
  static thread_local std::vector<Folder>* current_;
  bool owner_;
  bool entered_ = false;
  std::vector<Folder> folders_;
};

thread_local std::vector<AncestorPath::Folder>* AncestorPath::current_ = nullptr;

// The listing tells files and folders apart for most entries; links and the rest are asked of
// the file system, as the walk follows links.
bool isFolder(const core::FolderEntry& entry, const std::string& path) {
  switch (entry.kind) {
    case core::EntryKind::Folder:
      return true;
    case core::EntryKind::File:
      return false;
    case core::EntryKind::Other:
      break;
  }
  return ISDIRECTORY(path);
}

bool matchesPattern(const Value& cName, const Value& pattern) {
  if (core::AT("*", pattern).toInt() > 0) {
    return core::LIKE(core::LOWER(pattern), core::LOWER(cName));
  }
  return core::UPPER(cName) == core::UPPER(pattern);
}

}  // namespace

bool ISDIRECTORY(const Value& cPath) {
  if (!cPath.isString()) return false;  // names no folder
  return core::FEXISTS(cPath, "D");
}

namespace directoryscan {

Value directory(ObjectView self, Args& a) {
  const Value listing = core::DIRECTORY(a.get(1), a.get(2));
  for (const Value& entry : listing.array()) {
    if (!self.send("excludedItem", entry.array().at(1), a.get(3)).isTrue()) {
      core::AADD(data(self), entry);
    }
    std::this_thread::yield();
  }
  return data(self);
}

Value directorySub(ObjectView self, Args& a) {
  const std::string folder(a.get(1).str());
  AncestorPath ancestors;
  const core::FolderListing listing = core::readFolder(folder);
  if (!listing.opened || !ancestors.enter(listing)) return data(self);
  for (const core::FolderEntry& entry : listing.entries) {
    if (entry.name == "." || entry.name == "..") continue;
    std::string path = folder + "/" + entry.name;
    if (isFolder(entry, path)) {
      self.send("directorySub", std::move(path));
    } else {
      core::AADD(data(self), std::move(path));
    }
  }
  return data(self);
}

Value excludedItem(ObjectView, Args& a) {
  const Value& patterns = a.get(2);
  if (core::EMPTY(patterns)) return false;
  for (const Value& pattern : patterns.array()) {
    if (matchesPattern(a.get(1), pattern)) return true;
    std::this_thread::yield();
  }
  return false;
}

}  // namespace directoryscan
}  // namespace toolbelt
