// Files and folders: existence, creation, deletion, the working directory and new temporary
// files. Anything created here is private to the user (files 0600, folders 0700).
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/files.h"
#include "core/text.h"

namespace core {

namespace {

// The path as the system sees it; nothing when it holds a zero byte, as the system would see only
// the part before it and act on another file.
std::optional<std::string> systemPath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  return std::string(path);
}

std::optional<std::string> pathOf(const Value& cPath) {
  return systemPath(cPath.str());
}

bool wantsDirectory(const Value& cAttr) {
  if (!cAttr.isString()) return false;
  const auto attr = cAttr.str();
  return attr.size() == 1 && upperByte(static_cast<unsigned char>(attr[0])) == 'D';
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Twelve characters of [a-z0-9] from the kernel's random source (about 62 bits), so a name
// cannot be guessed ahead and planted; "" when the kernel gives no randomness.
std::string randomName() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[12];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      return {};
    }
  }
  std::string name;
  for (unsigned char b : bytes) name += kAlphabet[b % (sizeof kAlphabet - 1)];
  return name;
}

}  // namespace

bool FEXISTS(const Value& cPath, const Value& cAttr) {
  const auto path = pathOf(cPath);
  struct stat st;
  if (!path || stat(path->c_str(), &st) != 0) return false;
  return wantsDirectory(cAttr) ? S_ISDIR(st.st_mode) : !S_ISDIR(st.st_mode);
}

bool CREATEDIR(const Value& cPath) {
  const auto path = pathOf(cPath);
  return path && mkdir(path->c_str(), 0700) == 0;
}

Value FERASE(const Value& cFile) {
  const auto path = pathOf(cFile);
  return Value(path && unlink(path->c_str()) == 0 ? 0 : -1);
}

Value CURDIR() {
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return Value("");
  Value result(cwd);
  std::free(cwd);
  return result;
}

std::string userTempDir() {
  for (const char* name : {"TEMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "/tmp";
}

bool createExclusive(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

Value TEMPFILE(const Value& cDir, const Value& cExt) {
  const auto dir = cDir.isNil() || cDir.str().empty() ? userTempDir() : pathOf(cDir);
  const auto ext = cExt.isNil() || cExt.str().empty() ? "" : systemPath("." + cExt.string());
  if (!dir || !ext) return Value("");
  if (ext->find('/') != std::string::npos) return Value("");  // the file stays inside cDir
  // A clash with an existing name is astronomically rare; a few tries cover it, and a
  // directory that refuses new files ends the attempt at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = randomName();
    if (name.empty()) break;
    const std::string path = joinPath(*dir, name + *ext);
    if (createExclusive(path)) return Value(path);
    if (errno != EEXIST) break;
  }
  return Value("");
}

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace core
