// CCP4/MRC density maps: reading one onto the map model, and writing the current grid as one.
#include "Ccp4Map.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gemmi/ccp4.hpp>
#include <limits>
#include <stdexcept>
#include <vector>

#include "CellGeometry.h"
#include "ReadAndSaveDensity.h"
#include "RvxError.h"
#include "SafeFileWrite.h"

namespace rvx {
namespace {

constexpr std::size_t kHeaderBytes = 1024;
// A resampled box may hold more points than the file (an oblique cell's box is larger than the
// cell, and the finest spacing may be finer than the others); beyond this factor the file is
// refused rather than grown without bound.
constexpr double kResampleGrowth = 8.0;
// A point this far (in grid steps) outside a partial map's extent no longer counts as inside.
constexpr double kEdgeTolerance = 1e-3;

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
  throw RvxError(name + ": " + what);
}

std::string Text(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// A position or step in float, refused when float cannot hold it.
float PlaceValue(double v, const std::string& name) {
  if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) {
    Fail(name, "the map's start or origin is beyond float range");
  }
  return static_cast<float>(v);
}

std::size_t BytesPerValue(int mode) {
  switch (mode) {
    case 0:
      return 1;
    case 1:
    case 6:
      return 2;
    case 2:
      return 4;
    default:
      return 0;
  }
}

// The file's values as gemmi read them (columns fastest, then rows, then sections), addressed by
// X, Y, Z index within the map's extent.
struct FileGrid {
  std::array<int, 3> count{};     // points per X, Y, Z
  std::array<int, 3> start{};     // first index per X, Y, Z, in sampling units
  std::array<int, 3> sampling{};  // MX, MY, MZ: points per cell edge
  std::array<std::size_t, 3> stride{};
  const std::vector<float>* data = nullptr;

  float value(int x, int y, int z) const {
    return (
        *data)[static_cast<std::size_t>(x) * stride[0] + static_cast<std::size_t>(y) * stride[1] +
               static_cast<std::size_t>(z) * stride[2]];
  }
};

// Catmull-Rom weights for the four points around t in [0, 1): passes through the grid values.
std::array<double, 4> CubicWeights(double t) {
  const double t2 = t * t;
  const double t3 = t2 * t;
  return {0.5 * (-t3 + 2.0 * t2 - t), 0.5 * (3.0 * t3 - 5.0 * t2 + 2.0),
          0.5 * (-3.0 * t3 + 4.0 * t2 + t), 0.5 * (t3 - t2)};
}

// One axis of a resampled point: the four file indices and their weights, or nothing when the
// point lies outside a map that does not cover the whole cell along this axis.
struct AxisTaps {
  std::array<int, 4> index{};
  std::array<double, 4> weight{};
};

bool Taps(double g, int count, int sampling, AxisTaps& taps) {
  const bool wholeCell = count >= sampling;
  if (!wholeCell && (g < -kEdgeTolerance || g > count - 1 + kEdgeTolerance)) return false;
  const double base = std::floor(g);
  taps.weight = CubicWeights(g - base);
  for (int d = 0; d < 4; ++d) {
    const long long n = static_cast<long long>(base) + d - 1;
    long long i;
    if (wholeCell) {
      // A map covering the cell repeats with the cell: index n holds the value of n mod MX.
      i = ((n % sampling) + sampling) % sampling;
    } else {
      i = std::clamp<long long>(n, 0, count - 1);
    }
    taps.index[static_cast<std::size_t>(d)] = static_cast<int>(i);
  }
  return true;
}

using Mat3d = std::array<std::array<double, 3>, 3>;

std::array<double, 3> Apply(const Mat3d& m, const std::array<double, 3>& v) {
  std::array<double, 3> w{};
  for (std::size_t r = 0; r < 3; ++r) w[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
  return w;
}

void StoreRange(ZezMap& map) {
  float lo = 1e30f;
  float hi = -1e30f;
  const GridValues& g = map.grid;
  for (int i = 1; i <= g.nx; ++i)
    for (int j = 1; j <= g.ny; ++j) {
      const float* row = &g.data[g.index(i, j, 1)];
      for (int k = 0; k < g.nz; ++k) {
        lo = std::min(lo, row[k]);
        hi = std::max(hi, row[k]);
      }
    }
  map.header.minValue = lo;
  map.header.maxValue = hi;
}

// The grid taken as it is: an orthogonal cell has its axes along the display axes.
void PlaceOrthogonal(const FileGrid& file, const std::array<double, 3>& edges,
                     const std::array<double, 3>& origin, const std::string& name, ZezMap& map) {
  MapHeader& h = map.header;
  float* starts[3] = {&h.x0, &h.y0, &h.z0};
  float* steps[3] = {&h.dx, &h.dy, &h.dz};
  for (std::size_t a = 0; a < 3; ++a) {
    const double step = edges[a] / file.sampling[a];
    *steps[a] = PlaceValue(step, name);
    *starts[a] = PlaceValue(origin[a] + file.start[a] * step, name);
  }
  const int nx = file.count[0], ny = file.count[1], nz = file.count[2];
  map.grid.allocateForFill(nx, ny, nz);
  // The file runs x fastest and the grid z fastest: taking a block of z sections at a time keeps
  // both the rows read and the columns written in the cache.
  constexpr int kBlock = 32;
  const float* data = file.data->data();
  for (int k0 = 0; k0 < nz; k0 += kBlock) {
    const int k1 = std::min(nz, k0 + kBlock);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        float* column = &map.grid.data[map.grid.index(i + 1, j + 1, k0 + 1)];
        const float* source = data + static_cast<std::size_t>(i) * file.stride[0] +
                              static_cast<std::size_t>(j) * file.stride[1];
        for (int k = k0; k < k1; ++k)
          column[k - k0] = source[static_cast<std::size_t>(k) * file.stride[2]];
      }
  }
}

// An oblique cell: a Cartesian box around the map's extent at the finest spacing of the file,
// each point interpolated tricubically from the file's grid.
void PlaceResampled(const FileGrid& file, const std::array<double, 3>& edges, const Mat3d& orth,
                    const Mat3d& frac, const std::array<double, 3>& origin, double fill,
                    const std::string& name, ZezMap& map) {
  std::array<double, 3> lo{1e300, 1e300, 1e300};
  std::array<double, 3> hi{-1e300, -1e300, -1e300};
  for (int corner = 0; corner < 8; ++corner) {
    std::array<double, 3> f{};
    for (std::size_t a = 0; a < 3; ++a) {
      const int last = (corner >> a) & 1 ? file.count[a] - 1 : 0;
      f[a] = (static_cast<double>(file.start[a]) + last) / file.sampling[a];
    }
    const std::array<double, 3> p = Apply(orth, f);
    for (std::size_t a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a] + origin[a]);
      hi[a] = std::max(hi[a], p[a] + origin[a]);
    }
  }
  double step = 1e300;
  for (std::size_t a = 0; a < 3; ++a) step = std::min(step, edges[a] / file.sampling[a]);

  std::array<int, 3> n{};
  double boxPoints = 1.0;
  const double filePoints = static_cast<double>(file.count[0]) * file.count[1] * file.count[2];
  for (std::size_t a = 0; a < 3; ++a) {
    const double points = std::ceil((hi[a] - lo[a]) / step - 1e-6) + 1.0;
    if (!(points <= kMaxGridCount)) {
      Fail(name, "the Cartesian grid for the non-orthogonal cell would need " + Text(points) +
                     " points along an axis, more than " + std::to_string(kMaxGridCount));
    }
    n[a] = static_cast<int>(points);
    boxPoints *= points;
  }
  if (boxPoints > kResampleGrowth * filePoints + 1e6) {
    Fail(name, "the Cartesian grid for the non-orthogonal cell would need " + Text(boxPoints) +
                   " points, more than " + Text(kResampleGrowth) + " times the map's " +
                   Text(filePoints));
  }

  MapHeader& h = map.header;
  h.x0 = PlaceValue(lo[0], name);
  h.y0 = PlaceValue(lo[1], name);
  h.z0 = PlaceValue(lo[2], name);
  h.dx = h.dy = h.dz = PlaceValue(step, name);

  map.grid.allocateForFill(n[0], n[1], n[2]);
  std::array<AxisTaps, 3> taps;
  for (int i = 1; i <= n[0]; ++i)
    for (int j = 1; j <= n[1]; ++j) {
      float* row = &map.grid.data[map.grid.index(i, j, 1)];
      for (int k = 1; k <= n[2]; ++k) {
        const std::array<double, 3> p{lo[0] + (i - 1) * step - origin[0],
                                      lo[1] + (j - 1) * step - origin[1],
                                      lo[2] + (k - 1) * step - origin[2]};
        const std::array<double, 3> f = Apply(frac, p);
        bool inside = true;
        for (std::size_t a = 0; a < 3 && inside; ++a) {
          const double g = f[a] * file.sampling[a] - file.start[a];
          inside = Taps(g, file.count[a], file.sampling[a], taps[a]);
        }
        double v = fill;
        if (inside) {
          std::array<std::size_t, 4> offX{}, offY{}, offZ{};
          for (std::size_t d = 0; d < 4; ++d) {
            offX[d] = static_cast<std::size_t>(taps[0].index[d]) * file.stride[0];
            offY[d] = static_cast<std::size_t>(taps[1].index[d]) * file.stride[1];
            offZ[d] = static_cast<std::size_t>(taps[2].index[d]) * file.stride[2];
          }
          const float* data = file.data->data();
          v = 0.0;
          for (std::size_t c = 0; c < 4; ++c) {
            double plane = 0.0;
            for (std::size_t b = 0; b < 4; ++b) {
              const float* line = data + offY[b] + offZ[c];
              plane += taps[1].weight[b] *
                       (taps[0].weight[0] * line[offX[0]] + taps[0].weight[1] * line[offX[1]] +
                        taps[0].weight[2] * line[offX[2]] + taps[0].weight[3] * line[offX[3]]);
            }
            v += taps[2].weight[c] * plane;
          }
        }
        // The cubic may overshoot a little beyond the file's values; the model's limits hold.
        row[k - 1] = static_cast<float>(std::clamp<double>(v, kMinDensity, kMaxDensity));
      }
    }
  map.gridNote = "resampled from a non-orthogonal cell onto a Cartesian grid";
}

}  // namespace

ZezMap ReadMapCcp4(std::string_view bytes, const std::string& name) {
  if (bytes.size() < kHeaderBytes) {
    Fail(name, "file ends after " + std::to_string(bytes.size()) + " bytes, " +
                   std::to_string(kHeaderBytes) + " expected for the CCP4/MRC header");
  }
  if (bytes.substr(208, 4) != "MAP ") Fail(name, "not a CCP4/MRC map: no \"MAP \" at byte 208");
  const auto stamp = static_cast<unsigned char>(bytes[212]);
  if (stamp != 0x44 && stamp != 0x11) {
    Fail(name, "machine stamp " + std::to_string(stamp) + " at byte 212 names no known byte order");
  }

  // The fields gemmi would refuse without naming them are checked here first.
  const bool swap = stamp != (std::endian::native == std::endian::little ? 0x44 : 0x11);
  auto word = [&](int w) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + 4 * (w - 1), 4);
    if (swap) v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
    return static_cast<std::int32_t>(v);
  };
  std::array<int, 3> dimOfAxis{-1, -1, -1};  // per X, Y, Z: the file dimension along it
  for (int d = 0; d < 3; ++d) {
    const int axis = word(17 + d);
    if (axis < 1 || axis > 3 || dimOfAxis[static_cast<std::size_t>(axis - 1)] != -1) {
      Fail(name, "axis order " + std::to_string(word(17)) + " " + std::to_string(word(18)) + " " +
                     std::to_string(word(19)) + " is not an order of 1, 2 and 3");
    }
    dimOfAxis[static_cast<std::size_t>(axis - 1)] = d;
  }
  const std::int32_t symmetryBytes = word(24);
  if (symmetryBytes < 0 || symmetryBytes % 4 != 0 ||
      static_cast<std::uint64_t>(symmetryBytes) > bytes.size() - kHeaderBytes) {
    Fail(name, "symmetry record length " + std::to_string(symmetryBytes) + " is not valid in a " +
                   std::to_string(bytes.size()) + "-byte file");
  }

  gemmi::Ccp4<float> ccp4;
  try {
    gemmi::MemoryStream stream(bytes.data(), bytes.size());
    ccp4.read_ccp4_header(stream, name);
  } catch (const std::runtime_error& error) {
    Fail(name, std::string("bad CCP4/MRC header: ") + error.what());
  }
  const std::array<int, 3> counts = ccp4.header_3i32(1);
  const int mode = ccp4.header_i32(4);
  const std::array<int, 3> fileStarts = ccp4.header_3i32(5);
  const std::array<int, 3> sampling = ccp4.header_3i32(8);
  const char* const countNames[3] = {"NC (columns)", "NR (rows)", "NS (sections)"};
  for (std::size_t d = 0; d < 3; ++d) {
    if (counts[d] < 1 || counts[d] > kMaxGridCount) {
      Fail(name, std::string("grid count ") + countNames[d] + " = " + std::to_string(counts[d]) +
                     " is outside 1 to " + std::to_string(kMaxGridCount));
    }
  }
  const std::size_t valueBytes = BytesPerValue(mode);
  if (valueBytes == 0) {
    Fail(name, "map mode " + std::to_string(mode) + " is not supported (modes 0, 1, 2 and 6 are)");
  }
  const std::uint64_t pointCount = static_cast<std::uint64_t>(counts[0]) *
                                   static_cast<std::uint64_t>(counts[1]) *
                                   static_cast<std::uint64_t>(counts[2]);
  const std::uint64_t needed =
      kHeaderBytes + static_cast<std::uint64_t>(symmetryBytes) + pointCount * valueBytes;
  if (bytes.size() < needed) {
    Fail(name, "file ends after " + std::to_string(bytes.size()) + " bytes, " +
                   std::to_string(needed) + " expected");
  }

  const char* const samplingNames[3] = {"MX", "MY", "MZ"};
  for (std::size_t a = 0; a < 3; ++a) {
    if (sampling[a] < 1) {
      Fail(name, std::string("sampling ") + samplingNames[a] + " = " + std::to_string(sampling[a]) +
                     " is not positive");
    }
  }
  std::array<double, 6> cell{};
  for (std::size_t w = 0; w < 6; ++w) cell[w] = ccp4.header_float(11 + static_cast<int>(w));
  const auto& uc = ccp4.grid.unit_cell;
  bool cellOk = true;
  for (std::size_t w = 0; w < 3; ++w) cellOk = cellOk && std::isfinite(cell[w]) && cell[w] > 0;
  for (std::size_t w = 3; w < 6; ++w)
    cellOk = cellOk && std::isfinite(cell[w]) && cell[w] > 0 && cell[w] < 180;
  cellOk = cellOk && std::isfinite(uc.volume) && uc.volume > 0;
  if (!cellOk) {
    Fail(name, "cell " + Text(cell[0]) + " " + Text(cell[1]) + " " + Text(cell[2]) + " " +
                   Text(cell[3]) + " " + Text(cell[4]) + " " + Text(cell[5]) +
                   " is not a crystal cell");
  }

  try {
    ccp4.read_ccp4_from_memory(bytes.data(), bytes.size(), name);
  } catch (const std::runtime_error& error) {
    Fail(name, error.what());
  }

  // Every value in file order: the program's own limits, and no NaN.
  // Eight lanes of running minimum and maximum; a value out of range or NaN is looked for only
  // when the lanes say there is one.
  const std::vector<float>& values = ccp4.grid.data;
  std::array<float, 8> lo, hi;
  lo.fill(1e30f);
  hi.fill(-1e30f);
  bool bad = false;
  std::size_t n = 0;
  for (; n + 8 <= values.size(); n += 8)
    for (std::size_t l = 0; l < 8; ++l) {
      const float v = values[n + l];
      bad |= !(v >= kMinDensity && v <= kMaxDensity);
      lo[l] = v < lo[l] ? v : lo[l];
      hi[l] = v > hi[l] ? v : hi[l];
    }
  for (; n < values.size(); ++n) {
    const float v = values[n];
    bad |= !(v >= kMinDensity && v <= kMaxDensity);
    lo[0] = v < lo[0] ? v : lo[0];
    hi[0] = v > hi[0] ? v : hi[0];
  }
  if (bad) {
    for (n = 0; n < values.size(); ++n) {
      const float v = values[n];
      if (v > kMaxDensity) throw InputRefused("Your input data looks strange, ZEZ > 10000");
      if (v < kMinDensity) throw InputRefused("Your input data looks strange, ZEZ < -10000");
      if (std::isnan(v)) {
        Fail(name, "value " + std::to_string(n + 1) + " of the map is not a number (NaN)");
      }
    }
  }

  FileGrid file;
  file.data = &ccp4.grid.data;
  file.sampling = sampling;
  const std::array<std::size_t, 3> dimStride{
      1, static_cast<std::size_t>(counts[0]),
      static_cast<std::size_t>(counts[0]) * static_cast<std::size_t>(counts[1])};
  for (std::size_t a = 0; a < 3; ++a) {
    const auto d = static_cast<std::size_t>(dimOfAxis[a]);
    file.count[a] = counts[d];
    file.start[a] = fileStarts[d];
    file.stride[a] = dimStride[d];
  }

  // MRC files from electron microscopy place the map by an origin in length units instead.
  std::array<double, 3> origin{};
  if (fileStarts == std::array<int, 3>{0, 0, 0}) {
    for (std::size_t a = 0; a < 3; ++a) {
      const double o = ccp4.header_float(50 + static_cast<int>(a));
      if (std::isfinite(o)) origin[a] = o;
    }
  }

  ZezMap map;
  map.format = MapFormat::Ccp4;
  const std::array<double, 3> edges{cell[0], cell[1], cell[2]};
  Mat3d orth{};
  Mat3d frac{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const auto rs = static_cast<std::size_t>(r);
      const auto cs = static_cast<std::size_t>(c);
      orth[rs][cs] = uc.orth.mat[r][c];
      frac[rs][cs] = uc.frac.mat[r][c];
    }
  const bool orthogonal = uc.alpha == 90.0 && uc.beta == 90.0 && uc.gamma == 90.0;
  if (orthogonal) {
    for (std::size_t a = 0; a < 3; ++a) {
      orth[a] = {0, 0, 0};
      frac[a] = {0, 0, 0};
      orth[a][a] = edges[a];
      frac[a][a] = 1.0 / edges[a];
    }
    PlaceOrthogonal(file, edges, origin, name, map);
    // The grid holds exactly the file's values.
    map.header.minValue = *std::min_element(lo.begin(), lo.end());
    map.header.maxValue = *std::max_element(hi.begin(), hi.end());
  } else {
    double sum = 0.0;
    for (const float v : values) sum += v;
    PlaceResampled(file, edges, orth, frac, origin, sum / static_cast<double>(pointCount), name,
                   map);
    StoreRange(map);
  }
  map.header.nx = static_cast<float>(map.grid.nx);
  map.header.ny = static_cast<float>(map.grid.ny);
  map.header.nz = static_cast<float>(map.grid.nz);
  const MapHeader& h = map.header;
  for (const float v : {h.x0, h.y0, h.z0, h.dx, h.dy, h.dz}) {
    if (!std::isfinite(v)) Fail(name, "the map's start or origin is beyond float range");
  }

  // The cell box: display = CellMatrix * (f - CellOrigin), so the origin shifts it with the map.
  const std::array<double, 3> shift = Apply(frac, origin);
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 3; ++c) map.cell.CellMatrix[r][c] = static_cast<float>(orth[r][c]);
    map.cell.CellOrigin[r] = static_cast<float>(-shift[r]);
  }
  for (std::size_t w = 0; w < 6; ++w) map.cell.CellConstants[w] = static_cast<float>(cell[w]);
  if (!InvertCellMatrix(map.cell.CellMatrix)) Fail(name, "the cell matrix is singular");
  PlaceAtomsAndCell(map.atoms, {}, map.cell);
  return map;
}

std::string Ccp4MapBytes(const ZezMap& map) {
  const MapHeader& h = map.header;
  const GridValues& g = map.grid;
  const std::array<double, 3> steps{h.dx, h.dy, h.dz};
  const std::array<double, 3> firsts{h.x0, h.y0, h.z0};
  const std::array<int, 3> counts{g.nx, g.ny, g.nz};
  const char* const names[3] = {"dx", "dy", "dz"};
  for (std::size_t a = 0; a < 3; ++a) {
    if (!(std::isfinite(steps[a]) && steps[a] > 0.0)) {
      throw RvxError("the map cannot be written as a CCP4 map: grid step " + std::string(names[a]) +
                     " = " + Text(steps[a]) + " is not positive");
    }
    if (counts[a] < 1) throw RvxError("the map cannot be written as a CCP4 map: it is empty");
    if (counts[a] * steps[a] > static_cast<double>(std::numeric_limits<float>::max())) {
      throw RvxError(
          "the map cannot be written as a CCP4 map: its cell would be beyond float range");
    }
  }

  gemmi::Ccp4<float> out;
  out.grid.unit_cell.set(counts[0] * steps[0], counts[1] * steps[1], counts[2] * steps[2], 90.0,
                         90.0, 90.0);
  out.grid.spacegroup = gemmi::find_spacegroup_by_number(1);
  out.grid.set_size_without_checking(counts[0], counts[1], counts[2]);
  // The grid runs z fastest and the file x fastest: a block of z at a time, as in the reader.
  constexpr int kBlock = 32;
  const std::size_t section = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny);
  for (int k0 = 1; k0 <= g.nz; k0 += kBlock) {
    const int k1 = std::min(g.nz, k0 + kBlock - 1);
    for (int j = 1; j <= g.ny; ++j)
      for (int i = 1; i <= g.nx; ++i) {
        const float* column = &g.data[g.index(i, j, k0)];
        float* target = out.grid.data.data() + static_cast<std::size_t>(i - 1) +
                        static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(g.nx);
        for (int k = k0; k <= k1; ++k)
          target[static_cast<std::size_t>(k - 1) * section] = column[k - k0];
      }
  }
  out.update_ccp4_header(2, true);

  // The first point as whole-step starts when it lies on the grid's own lattice, otherwise as an
  // origin in length units.
  std::array<double, 3> starts{};
  bool onLattice = true;
  for (std::size_t a = 0; a < 3; ++a) {
    starts[a] = std::round(firsts[a] / steps[a]);
    onLattice = onLattice && std::fabs(starts[a]) < 1e9 &&
                std::fabs(firsts[a] / steps[a] - starts[a]) < 1e-4;
  }
  if (onLattice) {
    out.set_header_3i32(5, static_cast<int>(starts[0]), static_cast<int>(starts[1]),
                        static_cast<int>(starts[2]));
  } else {
    for (std::size_t a = 0; a < 3; ++a)
      out.set_header_float(50 + static_cast<int>(a), static_cast<float>(firsts[a]));
  }

  std::string bytes(out.ccp4_header.size() * 4 + out.grid.data.size() * 4, '\0');
  std::memcpy(bytes.data(), out.ccp4_header.data(), out.ccp4_header.size() * 4);
  std::memcpy(bytes.data() + out.ccp4_header.size() * 4, out.grid.data.data(),
              out.grid.data.size() * 4);
  return bytes;
}

void WriteCcp4Map(const std::string& path, const ZezMap& map) {
  std::string bytes;
  try {
    bytes = Ccp4MapBytes(map);
  } catch (const RvxError& error) {
    throw RvxError(path + ": " + error.what());
  }
  WriteFileAtomically(path, bytes);
}

}  // namespace rvx
