/*
 * Lists folders and matches names against wildcard masks. A mask is split into a folder and a name
 * pattern. The folder's names are read and sorted, and each matching name is stat'ed and turned
 * into an array of name, size, date, time and attributes. The same matcher serves LIKE, where ?
 * takes one byte and * takes any run.
 */
#include <rigprobe/core/directory.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string_view>

#include <rigprobe/core/dates.h>

namespace core {
namespace {

struct FolderCloser {
  void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

EntryKind kindOf(unsigned char type) {
  switch (type) {
    case DT_REG:
      return EntryKind::File;
    case DT_DIR:
      return EntryKind::Folder;
    default:
      return EntryKind::Other;
  }
}

// A mask split into the folder to read and the name pattern, "*.*" widened to every name.
struct Mask {
  std::string folder;
  std::string prefix;  // what joins the folder and a name into a path
  std::string pattern;
};

Mask splitMask(std::string_view mask) {
  Mask m;
  const auto slash = mask.rfind('/');
  if (slash == std::string_view::npos) {
    m.folder = ".";
    m.pattern = mask;
  } else {
    m.folder = slash == 0 ? "/" : std::string(mask.substr(0, slash));
    m.prefix = mask.substr(0, slash + 1);
    m.pattern = mask.substr(slash + 1);
  }
  if (m.pattern.empty() || m.pattern == "*.*") m.pattern = "*";
  return m;
}

// Matching is case-sensitive. Only the latest star is revisited: for "a*c" against "abbc", the
// star swallows "b", then "bb", before c matches.
bool matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = t;
    } else if (starAt != std::string_view::npos) {
      // Let the last star swallow one more byte and try again from there.
      p = starAt + 1;
      t = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string attributes(const std::string& name, const struct stat& st) {
  std::string attr;
  if (!(st.st_mode & S_IWUSR)) attr += 'R';
  // Names beginning with a dot are hidden, except "." (excluded by its length) and "..".
  if (name.size() > 1 && name[0] == '.' && name != "..") attr += 'H';
  if (S_ISDIR(st.st_mode)) attr += 'D';
  return attr;
}

Value entryFor(const std::string& name, const struct stat& st) {
  std::tm local{};
  const std::time_t changed = st.st_mtime;
  localtime_r(&changed, &local);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  const bool folder = S_ISDIR(st.st_mode);
  // Folders report size 0. The date and time come from the modification time in local time.
  return Array{name, folder ? std::int64_t{0} : static_cast<std::int64_t>(st.st_size),
               Value::date(julianDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)), time,
               attributes(name, st)};
}

// The entry's own attributes, or those of the link itself when it leads nowhere.
bool statEntry(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st) == 0 || ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

FolderListing readFolder(const std::string& path) {
  FolderListing listing;
  // Closed on every exit, also when the list runs out of memory.
  const std::unique_ptr<DIR, FolderCloser> dir(::opendir(path.c_str()));
  if (!dir) return listing;
  struct stat st {};
  // If fstat fails, the listing stays unopened with no entries, even though the folder was opened.
  if (::fstat(::dirfd(dir.get()), &st) == 0) {
    listing.opened = true;
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    while (const dirent* e = ::readdir(dir.get()))
      listing.entries.push_back({e->d_name, kindOf(e->d_type)});
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  }
  return listing;
}

Value DIRECTORY(const Value& cMask, const Value& cAttr) {
  const Mask mask = splitMask(cMask.isNil() ? std::string_view("*.*") : cMask.str());
  const std::string_view attr = cAttr.isNil() ? std::string_view() : cAttr.str();
  const bool withFolders = attr.find_first_of("Dd") != std::string_view::npos;
  Array entries;
  for (const FolderEntry& e : readFolder(mask.folder).entries) {
    if (!matches(mask.pattern, e.name)) continue;
    struct stat st {};
    if (!statEntry(mask.prefix + e.name, st)) continue;  // gone since the folder was read
    // Folders are listed only when the attributes contain D; no other attribute letter filters
    // anything. A dangling link is stat'ed as the link itself, so it is never a folder.
    if (S_ISDIR(st.st_mode) && !withFolders) continue;
    entries.add(entryFor(e.name, st));
  }
  return entries;
}

bool LIKE(const Value& cPattern, const Value& cString) {
  return matches(cPattern.str(), cString.str());
}

}  // namespace core
