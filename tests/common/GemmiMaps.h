// Small CCP4/MRC maps written by gemmi's own writer, as another program would write them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <gemmi/ccp4.hpp>
#include <string>

namespace rvx::test {

// A map made with gemmi: the cell, the sampling, and a value for every point of the extent, given
// by its X, Y, Z index relative to the start. Axis order and starts are then set in the header
// the way other programs write them, and gemmi writes the file.
struct GemmiMap {
  std::array<double, 6> cell{20, 24, 30, 90, 90, 90};
  std::array<int, 3> sampling{10, 12, 15};  // MX, MY, MZ
  std::array<int, 3> count{10, 12, 15};     // points per X, Y, Z
  std::array<int, 3> start{0, 0, 0};        // per X, Y, Z
  std::array<int, 3> axisOfDim{1, 2, 3};    // MAPC, MAPR, MAPS
  int mode = 2;
  std::function<float(int, int, int)> value = [](int x, int y, int z) {
    return static_cast<float>(x + 10 * y + 100 * z);
  };

  std::string Write(const std::string& path) const {
    gemmi::Ccp4<float> out;
    out.grid.unit_cell.set(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    out.grid.spacegroup = gemmi::find_spacegroup_by_number(1);
    std::array<int, 3> dimCount{};  // points per column, row, section
    for (int d = 0; d < 3; ++d) dimCount[d] = count[axisOfDim[d] - 1];
    out.grid.set_size_without_checking(dimCount[0], dimCount[1], dimCount[2]);
    std::size_t n = 0;
    std::array<int, 3> it{};
    for (it[2] = 0; it[2] < dimCount[2]; ++it[2])
      for (it[1] = 0; it[1] < dimCount[1]; ++it[1])
        for (it[0] = 0; it[0] < dimCount[0]; ++it[0]) {
          std::array<int, 3> xyz{};
          for (int d = 0; d < 3; ++d) xyz[axisOfDim[d] - 1] = it[d];
          out.grid.data[n++] = value(xyz[0], xyz[1], xyz[2]);
        }
    out.update_ccp4_header(mode, true);
    out.set_header_3i32(1, dimCount[0], dimCount[1], dimCount[2]);
    out.set_header_3i32(5, start[axisOfDim[0] - 1], start[axisOfDim[1] - 1],
                        start[axisOfDim[2] - 1]);
    out.set_header_3i32(8, sampling[0], sampling[1], sampling[2]);
    out.set_header_3i32(17, axisOfDim[0], axisOfDim[1], axisOfDim[2]);
    out.write_ccp4_map(path);
    return path;
  }
};

}  // namespace rvx::test
