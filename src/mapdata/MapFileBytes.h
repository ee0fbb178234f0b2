// Reading a file, map or data file, into memory suited to its size; only regular files are
// read.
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

// A file's bytes in memory suited to their size: read in one go, or read in as a reader moves
// through them, so that a large text never has to be in memory whole.
class FileBytes {
 public:
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept
      : owned_(std::move(other.owned_)),
        mapped_(std::exchange(other.mapped_, nullptr)),
        mappedLength_(other.mappedLength_),
        data_(other.data_),
        size_(other.size_),
        capacity_(other.capacity_),
        present_(other.present_),
        usable_(other.usable_),
        released_(other.released_),
        fd_(std::exchange(other.fd_, -1)),
        path_(std::move(other.path_)) {}
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  FileBytes& operator=(FileBytes&&) = delete;

  // All the bytes; only the first present() of them have been read yet.
  std::string_view view() const { return {data_, size_}; }
  std::size_t present() const { return usable_; }
  // Reads on until at least `offset` bytes are present and what is present ends just after a
  // line end (or at the end of the file); returns present(). A file that proves shorter than
  // it was when opened ends where its bytes end.
  std::size_t LoadLines(std::size_t offset);
  // Gives back the memory of the bytes before offset, as far as whole large pages allow, for a
  // reader that has finished with them; those bytes must not be read again.
  void ReleaseBefore(std::size_t offset);

 private:
  explicit FileBytes(std::size_t capacity);
  friend FileBytes OpenFileBytes(const std::string& path, std::size_t limit);

  std::unique_ptr<char[]> owned_;
  void* mapped_ = nullptr;
  std::size_t mappedLength_ = 0;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t present_ = 0;  // bytes read from the file
  std::size_t usable_ = 0;   // of those, up to the last line end (all of them at the end)
  std::size_t released_ = 0;
  int fd_ = -1;  // open until the last byte has been read
  std::string path_;
};

// Opens the file and reads nothing yet; it is read up to its size when opened, or to `limit`.
// Only a regular file is read: a folder, a named pipe, a device or a socket is refused before a
// byte is read, and opening never waits for a writer. Throws FileUnreadable "<path>: cannot
// open: <reason>", "<path>: cannot read: <reason>" or "<path>: cannot read: it is a named pipe
// (FIFO), not a file" (a folder, a character device, ...).
FileBytes OpenFileBytes(const std::string& path,
                        std::size_t limit = std::numeric_limits<std::size_t>::max());

// Reads the whole file, or its first `limit` bytes, in one go; refuses as OpenFileBytes.
FileBytes ReadWholeFile(const std::string& path,
                        std::size_t limit = std::numeric_limits<std::size_t>::max());

// What a file mode names, for messages: "a folder", "a named pipe (FIFO)", "a character
// device", "a block device", "a socket", "a symbolic link", "a file" for a regular file.
const char* FileKindName(unsigned mode);

}  // namespace rvx
