// libFuzzer target: the .mt1 map reader.
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rvx::fuzz::FuzzMapReader(data, size, rvx::MapFormat::Mt1);
  return 0;
}
