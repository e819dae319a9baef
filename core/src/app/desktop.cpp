// Windows of the terminal desktop. A shown stand-in window holds a shared flock on a file named
// after its title in the user's private registry folder; the kernel drops the lock when the
// process ends, however it ends, so a registration never outlives its window's process. Whether
// a title is shown is asked by trying an exclusive lock on the same file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include <rigprobe/core/app.h>

namespace core {

namespace {

// The user's registry folder; nothing when it is not a private folder of this user, so that
// nobody else can plant or remove registrations.
std::optional<std::string> registryFolder(bool create) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string dir = (runtime && runtime[0] == '/')
                        ? std::string(runtime) + "/rigprobe-windows"
                        : "/tmp/rigprobe-windows-" + std::to_string(getuid());
  if (create) mkdir(dir.c_str(), 0700);
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0) {
    return std::nullopt;
  }
  return dir;
}

void appendHex(std::string& out, std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
}

// Titles may hold any byte, so the file name is their hex form; long titles are cut and
// completed by a hash of the whole title to stay within the file name limit.
std::string fileName(std::string_view title) {
  constexpr std::size_t kWhole = 100;
  std::string name;
  if (title.size() <= kWhole) {
    appendHex(name, title);
  } else {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : title) hash = (hash ^ b) * 1099511628211ull;
    appendHex(name, title.substr(0, kWhole - 20));
    name += '-';
    name += std::to_string(hash);
  }
  return name + ".lock";
}

std::optional<std::string> registrationPath(std::string_view title, bool create) {
  auto dir = registryFolder(create);
  if (!dir) return std::nullopt;
  return *dir + "/" + fileName(title);
}

int lockRetrying(int fd, int operation) {
  int rc;
  do {
    rc = flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

WindowRegistration::WindowRegistration(std::string_view title) {
  auto path = registrationPath(title, true);
  if (!path) return;
  int fd = open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (lockRetrying(fd, LOCK_SH) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
}

WindowRegistration::~WindowRegistration() {
  if (fd_ >= 0) close(fd_);
}

bool isWindowRegistered(std::string_view title) {
  auto path = registrationPath(title, false);
  if (!path) return false;
  int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = lockRetrying(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // also drops the probe's own lock
  return held;
}

}  // namespace core
