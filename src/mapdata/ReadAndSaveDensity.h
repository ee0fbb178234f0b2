// The three ZEZ map readers (.mt1 binary, .fou and .grd text) and the file-level entry points.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MapFileBytes.h"
#include "MapModel.h"

namespace rvx {

// Density values beyond these bounds are refused; the bounds themselves are accepted.
inline constexpr float kMaxDensity = 10000.0f;
inline constexpr float kMinDensity = -10000.0f;
// Grid and atom loops count in 16 bits.
inline constexpr int kMaxGridCount = 32767;

// Each reader takes the whole file's bytes and the name to use in messages, and returns a new
// map: header, grid, cell (with CellCorners), atoms in display coordinates, and the mean and
// sigma of the grid (taken while the values are placed, no second pass). It never returns a
// partly filled map. It throws InputRefused with the program's own message for density values
// beyond +-10000, a .fou label of the wrong length and a .mt1 atom record size other than 14,
// and RvxError naming the file and the place for anything else it cannot read: a file that ends
// early, a field that is not a number, a count out of range, a singular cell matrix.
ZezMap ReadMapMt1(std::string_view bytes, const std::string& displayName);
ZezMap ReadMapFou(std::string_view bytes, const std::string& displayName);
ZezMap ReadMapGrd(std::string_view bytes, const std::string& displayName);

// The reader for the format (CCP4/MRC maps: ReadMapCcp4 in Ccp4Map.h), then the map's mean and
// sigma.
ZezMap ReadMapBytes(std::string_view bytes, const std::string& displayName, MapFormat format);

// Reads the file and runs the reader for the format. A .mt1 file is read in one go; a text map
// is read in steps as the reader goes, and the memory of the text already parsed is given back,
// so that it costs little more than its grid. Throws RvxError "<path>: cannot open: <reason>" when the file cannot be opened or
// read, and "<path>: cannot read: it is a folder, not a file" (a named pipe, a device ...) for
// anything but a regular file.
ZezMap ReadMapFile(const std::string& path, MapFormat format);

// The format named by the path's last three characters, compared exactly: "mt1" or "MT1",
// "fou" or "FOU", "grd" or "GRD"; and CCP4/MRC maps by the whole extension ".ccp4", ".map" or
// ".mrc", all small or all capital letters. Anything else (mixed case, a trailing blank, a path
// shorter than three characters) has no format.
std::optional<MapFormat> MapFormatForPath(const std::string& path);

// Short lower-case name of the format: "mt1", "fou", "grd" or "ccp4".
const char* MapFormatName(MapFormat format);

}  // namespace rvx
