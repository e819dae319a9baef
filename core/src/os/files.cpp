// Files and folders: existence, creation, deletion, the working directory and new temporary
// files. Anything created here is private to the user (files 0600, folders 0700).
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <rigprobe/core/files.h>
#include <rigprobe/core/text.h>

namespace core {

namespace {

struct MallocFree {
  void operator()(char* p) const noexcept { std::free(p); }
};

// The path as the system gets it; nullopt for one with a zero byte inside, which names no file:
// the system would see only the part before it, another file.
std::optional<std::string> pathOf(const Value& cPath) {
  std::string path(cPath.str());
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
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
  // The system's buffer is freed on every exit, also when the copy runs out of memory.
  const std::unique_ptr<char, MallocFree> cwd(getcwd(nullptr, 0));
  if (!cwd) return Value("");
  return Value(cwd.get());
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
  const std::optional<std::string> dir =
      cDir.isNil() || cDir.str().empty() ? userTempDir() : pathOf(cDir);
  const std::optional<std::string> ext =
      cExt.isNil() || cExt.str().empty() ? std::string() : pathOf(cExt);
  if (!dir || !ext || ext->find('/') != std::string::npos) return Value("");  // stays inside cDir
  // A clash with an existing name is astronomically rare; a few tries cover it, and a
  // directory that refuses new files ends the attempt at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = randomName();
    if (name.empty()) break;
    const std::string path = joinPath(*dir, ext->empty() ? name : name + "." + *ext);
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
