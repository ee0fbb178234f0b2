// Reading a whole file, map or data file, in one go into memory suited to its size; only
// regular files are read.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "RvxError.h"

namespace rvx {

// A file that could not be read. errorNumber is the system's error code (ENOENT for a missing
// file), or 0 when the path names something other than a regular file.
class FileUnreadable : public RvxError {
 public:
  FileUnreadable(const std::string& message, int error) : RvxError(message), errorNumber(error) {}
  int errorNumber;
};

// A whole file's bytes, read in one go.
class FileBytes {
 public:
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept
      : owned_(std::move(other.owned_)),
        mapped_(std::exchange(other.mapped_, nullptr)),
        mappedLength_(other.mappedLength_),
        data_(other.data_),
        size_(other.size_),
        capacity_(other.capacity_) {}
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  FileBytes& operator=(FileBytes&&) = delete;
  std::string_view view() const { return {data_, size_}; }

 private:
  explicit FileBytes(std::size_t capacity);
  friend FileBytes ReadWholeFile(const std::string& path, std::size_t limit);

  std::unique_ptr<char[]> owned_;
  void* mapped_ = nullptr;
  std::size_t mappedLength_ = 0;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Reads the whole file, or its first `limit` bytes. Only a regular file is read: a folder, a
// named pipe, a device or a socket is refused before a byte is read, and opening never waits
// for a writer. Throws FileUnreadable "<path>: cannot open: <reason>", "<path>: cannot read:
// <reason>" or "<path>: cannot read: it is a named pipe (FIFO), not a file" (a folder, a
// character device, ...).
FileBytes ReadWholeFile(const std::string& path,
                        std::size_t limit = std::numeric_limits<std::size_t>::max());

// What a file mode names, for messages: "a folder", "a named pipe (FIFO)", "a character
// device", "a block device", "a socket", "a symbolic link", "a file" for a regular file.
const char* FileKindName(unsigned mode);

}  // namespace rvx
