#include "SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RvxError.h"

namespace rvx {
namespace {

[[noreturn]] void Fail(const std::string& path, const char* what, int error) {
  throw RvxError(path + ": " + what + ": " + std::strerror(error));
}

}  // namespace

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) throw RvxError("cannot write a file without a name");
  std::string pattern = path + ".tmpXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) Fail(path, "cannot create a file there", errno);
  const std::string temporary(name.data());
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      std::remove(temporary.c_str());
      Fail(path, "write failed", error);
    }
    written += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file private; give it the usual permissions of a document.
  ::fchmod(fd, 0644);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int error = errno;
    std::remove(temporary.c_str());
    Fail(path, "write failed", error);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    int error = errno;
    std::remove(temporary.c_str());
    Fail(path, "cannot replace the file", error);
  }
}

}  // namespace rvx
