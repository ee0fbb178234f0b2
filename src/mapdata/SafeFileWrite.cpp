#include "SafeFileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "MapFileBytes.h"
#include "RvxError.h"

namespace rvx {
namespace {

constexpr std::size_t kRandomLength = 6;  // mkstemps' XXXXXX

[[noreturn]] void Fail(const std::string& path, const char* what, int error) {
  throw RvxError(path + ": " + what + ": " + std::strerror(error));
}

std::string TemporaryPrefix(const std::string& path) {
  std::string prefix = ".";
  prefix += BaseNameOf(path);
  prefix += kTemporaryInfix;
  return prefix;
}

// The file a symbolic link names, so that saving through a link replaces that file and keeps
// the link; any other path (or a link that leads nowhere) as it is.
std::string ResolveLink(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : path;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void RemoveStaleTemporaries(const std::string& path, long maxAgeSeconds) {
  const std::string folder = FolderOf(path);
  const std::string prefix = TemporaryPrefix(path);
  const std::string suffix = kTemporarySuffix;
  struct CloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kRandomLength + suffix.size()) continue;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Only plain files of this user that nobody has touched for a while: a save running in
    // another instance right now keeps its file.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if (now - info.st_mtime <= maxAgeSeconds) continue;
    ::unlinkat(::dirfd(dir.get()), name.c_str(), 0);
  }
}

void WriteFileAtomically(const std::string& requested, std::string_view bytes) {
  if (requested.empty()) throw RvxError("cannot write a file without a name");
  const std::string path = ResolveLink(requested);
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  if (exists) {
    if (!S_ISREG(target.st_mode)) {
      throw RvxError(requested + ": cannot write: it is " + FileKindName(target.st_mode) +
                     ", not a file");
    }
    // The permission bits decide, not only the system: root may write anything, but a file
    // marked read-only was marked so to protect it.
    if ((target.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
      throw RvxError(requested + ": the file is read-only, so it was not replaced");
    }
  }
  RemoveStaleTemporaries(path);

  const std::string pattern = FolderOf(path) + "/" + TemporaryPrefix(path) +
                              std::string(kRandomLength, 'X') + kTemporarySuffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemps(name.data(), static_cast<int>(std::strlen(kTemporarySuffix)));
  if (fd < 0) Fail(requested, "cannot create a file there", errno);
  const std::string temporary(name.data());
  auto giveUp = [&](const char* what, int error) {
    ::close(fd);
    std::remove(temporary.c_str());
    Fail(requested, what, error);
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      giveUp("write failed", errno);
    }
    written += static_cast<std::size_t>(n);
  }
  // mkstemps makes the file private: a replaced file keeps its own permissions (and owner,
  // where that is allowed), a new one gets the usual permissions of a document.
  if (::fchmod(fd, exists ? (target.st_mode & 0777) : 0644) != 0) {
    giveUp("cannot set the permissions", errno);
  }
  if (exists && (target.st_uid != ::geteuid() || target.st_gid != ::getegid())) {
    static_cast<void>(::fchown(fd, target.st_uid, target.st_gid));
  }
  if (::fsync(fd) != 0) giveUp("write failed", errno);
  if (::close(fd) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    Fail(requested, "write failed", error);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    Fail(requested, "cannot replace the file", error);
  }
}

}  // namespace rvx
