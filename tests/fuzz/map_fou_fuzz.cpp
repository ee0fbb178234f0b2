// libFuzzer target: the .fou map reader.
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rvx::fuzz::FuzzMapReader(data, size, rvx::MapFormat::Fou);
  return 0;
}
