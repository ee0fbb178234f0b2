// libFuzzer target: the marching-cube case table parser (cell_table.dat).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CellTable.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rvx::CellTables tables;
  try {
    tables = rvx::ParseCellTable(text, "fuzz");
  } catch (const rvx::RvxError&) {
    return 0;
  }
  // An accepted table is one the extraction can index blindly: counts within their rows, edge
  // numbers 1 to 12, every triangle corner on an edge that its case lists.
  RVX_FUZZ_CHECK(tables.CellTableLoaded);
  for (std::size_t c = 1; c < 255; ++c) {
    const auto& edges = tables.CellEdgeTable[c];
    const auto& triangles = tables.CellTriangleTable[c];
    RVX_FUZZ_CHECK(edges[0] >= 0 && edges[0] <= 12);
    unsigned listed = 0;
    for (int p = 1; p <= edges[0]; ++p) {
      const int e = edges[static_cast<std::size_t>(p)];
      RVX_FUZZ_CHECK(e >= 1 && e <= 12);
      listed |= 1u << e;
    }
    RVX_FUZZ_CHECK(triangles[0] >= 0 && triangles[0] <= 10);
    for (int col = 1; col <= 3 * triangles[0]; ++col) {
      const int e = triangles[static_cast<std::size_t>(col)];
      RVX_FUZZ_CHECK(e >= 1 && e <= 12 && (listed & (1u << e)) != 0);
    }
  }
  return 0;
}
