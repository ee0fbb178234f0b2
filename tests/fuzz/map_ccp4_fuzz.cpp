// libFuzzer target: the CCP4/MRC map reader.
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rvx::fuzz::FuzzMapReader(data, size, rvx::MapFormat::Ccp4);
  return 0;
}
