// CCP4/MRC density maps: reading one onto the map model, and writing the current grid as one.
#pragma once

#include <string>
#include <string_view>

#include "MapModel.h"

namespace rvx {

// Reads a CCP4/MRC map (modes 0, 1, 2 and 6, either byte order) from the whole file's bytes.
// The file's axis order, start, sampling and cell are mapped onto the model: an orthogonal cell
// gives the file's grid exactly; any other cell is resampled by tricubic interpolation onto a
// Cartesian box that covers the map's extent, at the finest grid spacing of the file, and
// ZezMap::gridNote says so (a map that covers the whole cell repeats with the cell; box points
// outside a partial map's extent take the mean of its values, and interpolated values are kept
// within +-10000). The cell box comes from the file's cell; there are no atoms. When the
// starts are all 0, a non-zero MRC origin (words 50-52, in the cell's length unit) places the
// map. Values beyond +-10000 are refused with the program's own messages (InputRefused);
// anything else that cannot be read throws RvxError naming the file and the fault.
ZezMap ReadMapCcp4(std::string_view bytes, const std::string& displayName);

// The map's Cartesian grid as a CCP4 map: mode 2 (float), space group P1, an orthogonal cell of
// nx*dx by ny*dy by nz*dz with sampling nx, ny, nz, axes in X, Y, Z order. The grid's first point
// is given by the starts when x0/dx, y0/dy and z0/dz are whole numbers, and otherwise by the MRC
// origin with starts 0. Throws RvxError when a grid step is not a positive finite number.
std::string Ccp4MapBytes(const ZezMap& map);

// Replaces the file at path with Ccp4MapBytes(map), through a temporary file and a rename.
void WriteCcp4Map(const std::string& path, const ZezMap& map);

}  // namespace rvx
