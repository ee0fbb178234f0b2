#include "MapFileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "RvxError.h"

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
      throw RvxError(path + ": cannot read: " + std::strerror(errno));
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

FileBytes ReadWholeFile(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw RvxError(path + ": cannot open: " + std::strerror(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    throw RvxError(path + ": cannot open: " + std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) throw RvxError(path + ": cannot open: " + std::strerror(EISDIR));

  if (S_ISREG(info.st_mode)) {
    FileBytes bytes(static_cast<std::size_t>(info.st_size));
    bytes.size_ = ReadInto(file.get(), bytes.data_, bytes.capacity_, path);
    return bytes;
  }
  // A pipe or device: no size known in advance, so grow a buffer until the end.
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::string text;
  std::size_t got = 0;
  do {
    text.resize(text.size() + kChunk);
    got = ReadInto(file.get(), text.data() + text.size() - kChunk, kChunk, path);
    text.resize(text.size() - kChunk + got);
  } while (got == kChunk);
  FileBytes bytes(text.size());
  std::memcpy(bytes.data_, text.data(), text.size());
  bytes.size_ = text.size();
  return bytes;
}

}  // namespace rvx
