// A map file's bytes, read in one go into memory suited to their size.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace rvx {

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
  friend FileBytes ReadWholeFile(const std::string& path);

  std::unique_ptr<char[]> owned_;
  void* mapped_ = nullptr;
  std::size_t mappedLength_ = 0;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Reads the whole file. Throws RvxError "<path>: cannot open: <reason>" (or "cannot read").
FileBytes ReadWholeFile(const std::string& path);

}  // namespace rvx
