#include "directoryscan.h"

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "core/arrays.h"
#include "core/directory.h"
#include "core/files.h"
#include "core/functions.h"
#include "core/text.h"
#include "toolbelt/arrayservice.h"

namespace toolbelt {
namespace {

using core::Args;
using core::Object;
using core::Value;

// The folders a directorySub on this thread has walked, so that a link leading back into the
// tree cannot make the walk go round for ever: every real folder is walked once. The outermost
// call owns the record; the nested calls it sends share it.
class Walk {
 public:
  Walk() : owner_(current_ == nullptr) {
    if (owner_) current_ = this;
  }
  ~Walk() {
    if (owner_) current_ = nullptr;
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  bool firstVisit(const core::FolderListing& folder) {
    return current_->walked_.emplace(folder.device, folder.inode).second;
  }

 private:
  static thread_local Walk* current_;
  bool owner_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> walked_;
};

thread_local Walk* Walk::current_ = nullptr;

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
  return core::FEXISTS(cPath, "D");
}

namespace directoryscan {

Value directory(Object& self, Args& a) {
  const Value listing = core::DIRECTORY(a.get(1), a.get(2));
  for (const Value& entry : listing.array()) {
    if (!self.send("excludedItem", entry.array().at(1), a.get(3)).isTrue()) {
      core::AADD(data(self), entry);
    }
    std::this_thread::yield();
  }
  return data(self);
}

Value directorySub(Object& self, Args& a) {
  const std::string folder(a.get(1).str());
  Walk walk;
  const core::FolderListing listing = core::readFolder(folder);
  if (!listing.opened || !walk.firstVisit(listing)) return data(self);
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

Value excludedItem(Object&, Args& a) {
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
