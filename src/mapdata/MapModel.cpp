#include "MapModel.h"

#include <sys/mman.h>

#include <cstdint>

namespace rvx {

void AdviseHugePages(void* data, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t skip = (kHugePage - start % kHugePage) % kHugePage;
  if (bytes <= skip) return;
  const std::uintptr_t length = (bytes - skip) & ~(kHugePage - 1);
  // Only whole huge pages inside the buffer; a hint, so its result does not matter.
  if (length > 0) ::madvise(static_cast<char*>(data) + skip, length, MADV_HUGEPAGE);
}

}  // namespace rvx
