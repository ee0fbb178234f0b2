#include "MapFileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace rvx {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads up to `capacity` bytes; returns how many arrived before the end of the file.
std::size_t ReadInto(int fd, char* buffer, std::size_t capacity, const std::string& path) {
  std::size_t done = 0;
  while (done < capacity) {
    const ssize_t got = ::read(fd, buffer + done, capacity - done);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      throw FileUnreadable(path + ": cannot read: " + std::strerror(error), error);
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace

FileBytes::FileBytes(std::size_t capacity) : capacity_(capacity) {
  // Large files go into fresh anonymous memory asking for huge pages: a map of hundreds of
  // megabytes then costs a few hundred page faults instead of tens of thousands.
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (capacity >= 2 * kHugePage) {
    const std::size_t length = capacity + kHugePage;
    void* mapped =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED) {
      mapped_ = mapped;
      mappedLength_ = length;
      const auto address = reinterpret_cast<std::uintptr_t>(mapped);
      data_ = static_cast<char*>(mapped) + (kHugePage - address % kHugePage) % kHugePage;
      ::madvise(data_, capacity, MADV_HUGEPAGE);  // a hint; without it the pages are small
      return;
    }
  }
  owned_.reset(new char[std::max<std::size_t>(capacity, 1)]);
  data_ = owned_.get();
}

FileBytes::~FileBytes() {
  if (mapped_ != nullptr) ::munmap(mapped_, mappedLength_);
}

const char* FileKindName(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return "a file";
    case S_IFDIR:
      return "a folder";
    case S_IFIFO:
      return "a named pipe (FIFO)";
    case S_IFCHR:
      return "a character device";
    case S_IFBLK:
      return "a block device";
    case S_IFSOCK:
      return "a socket";
    case S_IFLNK:
      return "a symbolic link";
    default:
      return "not a file";
  }
}

FileBytes ReadWholeFile(const std::string& path, std::size_t limit) {
  auto refuseKind = [&](unsigned mode) {
    throw FileUnreadable(path + ": cannot read: it is " + FileKindName(mode) + ", not a file", 0);
  };
  // A look before opening keeps devices from being opened at all; the check on the open
  // descriptor below is the one that counts.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) refuseKind(info.st_mode);

  // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever if none comes.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) {
    const int error = errno;
    throw FileUnreadable(path + ": cannot open: " + std::strerror(error), error);
  }
  if (::fstat(file.get(), &info) != 0) {
    const int error = errno;
    throw FileUnreadable(path + ": cannot open: " + std::strerror(error), error);
  }
  if (!S_ISREG(info.st_mode)) refuseKind(info.st_mode);
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    throw FileUnreadable(path + ": cannot read: " + std::strerror(error), error);
  }

  const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
  FileBytes bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, limit)));
  bytes.size_ = ReadInto(file.get(), bytes.data_, bytes.capacity_, path);
  return bytes;
}

}  // namespace rvx
