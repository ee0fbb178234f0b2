#include "MapFileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace rvx {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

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
  // megabytes then costs a few hundred page faults instead of tens of thousands. Pages not yet
  // read into cost nothing.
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
  if (fd_ >= 0) ::close(fd_);
}

std::size_t FileBytes::LoadLines(std::size_t offset) {
  // Large texts come in steps of this size, so that the reader's pace sets the memory used.
  constexpr std::size_t kStep = std::size_t{8} << 20;
  if (fd_ < 0) return usable_;
  std::size_t wanted = std::min(size_, std::max(offset, present_ + kStep));
  while (true) {
    const std::size_t requested = wanted - present_;
    const std::size_t got = ReadInto(fd_, data_ + present_, requested, path_);
    present_ += got;
    if (got < requested || present_ == size_) {
      // The end of the file, perhaps earlier than its size said when it was opened.
      size_ = present_;
      usable_ = present_;
      ::close(fd_);
      fd_ = -1;
      return usable_;
    }
    const std::string_view fresh(data_ + usable_, present_ - usable_);
    const std::size_t lastLineEnd = fresh.find_last_of('\n');
    if (lastLineEnd != std::string_view::npos) {
      usable_ += lastLineEnd + 1;
      return usable_;
    }
    // A line longer than a step: read on until it ends.
    wanted = std::min(size_, present_ + kStep);
  }
}

void FileBytes::ReleaseBefore(std::size_t offset) {
  // Only the large buffers are mapped, and they start on a huge-page boundary.
  if (mapped_ == nullptr) return;
  const std::size_t end = std::min(offset, usable_) / kHugePage * kHugePage;
  if (end <= released_) return;
  ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
  released_ = end;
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

FileBytes OpenFileBytes(const std::string& path, std::size_t limit) {
  auto refuseKind = [&](unsigned mode) {
    throw FileUnreadable(path + ": cannot read: it is " + FileKindName(mode) + ", not a file", 0);
  };
  // A look before opening keeps devices from being opened at all; the check on the open
  // descriptor below is the one that counts.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) refuseKind(info.st_mode);

  // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever if none comes.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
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
  bytes.size_ = bytes.capacity_;
  bytes.path_ = path;
  bytes.fd_ = file.release();
  if (bytes.size_ == 0) bytes.LoadLines(0);  // nothing to read: closes the file
  return bytes;
}

FileBytes ReadWholeFile(const std::string& path, std::size_t limit) {
  FileBytes bytes = OpenFileBytes(path, limit);
  bytes.LoadLines(std::numeric_limits<std::size_t>::max());
  return bytes;
}

}  // namespace rvx
