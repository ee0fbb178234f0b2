// libFuzzer target: the atom parameter table parser (atompar2.txt).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "AtomParameters.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rvx::AtomParameterTable table;
  try {
    table = rvx::ParseAtomParameters(text, "fuzz");
  } catch (const rvx::RvxError&) {
    return 0;
  }
  // Rows numbered by their place, at most 400, each label four characters, radii finite.
  RVX_FUZZ_CHECK(table.rows.size() <= static_cast<std::size_t>(rvx::kMaxAtomParameterRows));
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const rvx::AtomParameterRow& row = table.rows[r];
    RVX_FUZZ_CHECK(row.rowNumber == static_cast<float>(r + 1));
    RVX_FUZZ_CHECK(row.label.size() == 4);
    RVX_FUZZ_CHECK(std::isfinite(row.bondRadius) && std::isfinite(row.tolerance));
  }
  return 0;
}
