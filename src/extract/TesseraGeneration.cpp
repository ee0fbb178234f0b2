// The cube walk. Grid points are classified once per first-axis slice and whole rows of empty
// cubes are skipped, so the cost goes to the cubes that carry surface.
#include "TesseraGeneration.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CubeWalk.h"
#include "RvxError.h"

namespace rvx {
namespace {

// The triangles of one case row, as 0-based edge indices, flattened for the walk. The edge row
// is not needed: every edge point of a surface cube is computed at once, and the rows were
// checked on load to name only edges their case cuts.
struct CaseRecipe {
  std::uint8_t triangleCount = 0;
  std::uint8_t corners[30] = {};
};

std::array<CaseRecipe, 256> BuildRecipes(const CellTables& tables) {
  std::array<CaseRecipe, 256> recipes{};
  for (std::size_t c = 1; c < 255; ++c) {
    const auto& triangleRow = tables.CellTriangleTable[c];
    CaseRecipe& r = recipes[c];
    r.triangleCount = static_cast<std::uint8_t>(triangleRow[0]);
    for (std::size_t v = 0; v < std::size_t{3} * r.triangleCount; ++v) {
      r.corners[v] = static_cast<std::uint8_t>(triangleRow[v + 1] - 1);
    }
  }
  return recipes;
}

// Single-precision positions of grid points along one axis, and of the point one step further,
// computed as x0 + (i - 1) * dx and then + dx, exactly as each cube computes its own base.
struct AxisPositions {
  std::vector<float> base, next;
  AxisPositions(int count, float origin, float step)
      : base(static_cast<std::size_t>(count) + 1), next(static_cast<std::size_t>(count) + 1) {
    for (int i = 1; i <= count; ++i) {
      const auto u = static_cast<std::size_t>(i);
      base[u] = origin + static_cast<float>(i - 1) * step;
      next[u] = base[u] + step;
    }
  }
};

// Above-level flags of one x slice (same layout as the grid's slice) and per row the number of
// points above, so a row of cubes whose four point rows agree can be skipped at once.
struct SliceClass {
  std::vector<std::uint8_t> above;
  std::vector<int> rowAbove;
};

void Classify(const float* slice, int ny, int nz, float level, SliceClass& out) {
  const std::size_t rowLength = static_cast<std::size_t>(nz) + 1;
  for (int j = 1; j <= ny; ++j) {
    const float* values = slice + static_cast<std::size_t>(j) * rowLength;
    std::uint8_t* flags = out.above.data() + static_cast<std::size_t>(j) * rowLength;
    int count = 0;
    for (int k = 1; k <= nz; ++k) {
      const std::uint8_t flag = values[k] > level ? 1 : 0;
      flags[k] = flag;
      count += flag;
    }
    out.rowAbove[static_cast<std::size_t>(j)] = count;
  }
}

// Appends to a layer whose capacity is the whole budget, reserved once per run, so appending
// never reallocates.
class LayerWriter {
 public:
  explicit LayerWriter(std::vector<Triangle>& layer) : layer_(layer) {
    layer_.clear();
    layer_.reserve(kBudget);
  }

  // False once the budget is spent, from the first refused triangle on.
  bool Add(const Triangle& triangle) {
    if (layer_.size() >= kBudget) {
      full_ = true;
      return false;
    }
    layer_.push_back(triangle);
    return true;
  }
  bool Full() const { return full_; }

 private:
  static constexpr std::size_t kBudget = static_cast<std::size_t>(kMaxTrianglesPerLayer);
  std::vector<Triangle>& layer_;
  bool full_ = false;
};

// The points of all twelve edges of one cube, by edge index 0..11, one array per axis.
struct CubePoints {
  alignas(16) float x[12];
  alignas(16) float y[12];
  alignas(16) float z[12];
};

using Float4 = float __attribute__((vector_size(16)));

// Computes every edge point of the cube four edges at a time, with the same single-precision
// operations per edge as one at a time: fraction (a - level) / (a - b) from the edge's first
// corner, then base + fraction * step along the edge's axis. Lanes of uncut edges hold values
// (possibly infinite or NaN) that no triangle of the case reads; the case rows were checked to
// name cut edges only.
inline void AllEdgePoints(const float (&c)[8], float level, const float (&x)[2],
                          const float (&y)[2], const float (&z)[2], const MapHeader& header,
                          CubePoints& p) {
  // First and second corners of edges 1-4, 5-8 and 9-12.
  const Float4 a1 = {c[0], c[1], c[3], c[0]}, b1 = {c[1], c[2], c[2], c[3]};
  const Float4 a2 = {c[4], c[5], c[7], c[4]}, b2 = {c[5], c[6], c[6], c[7]};
  const Float4 a3 = {c[0], c[1], c[3], c[2]}, b3 = {c[4], c[5], c[7], c[6]};
  const Float4 f1 = (a1 - level) / (a1 - b1);
  const Float4 f2 = (a2 - level) / (a2 - b2);
  const Float4 f3 = (a3 - level) / (a3 - b3);
  // Edges 1, 3, 5, 7 run along the first axis, 2, 4, 6, 8 along the second, 9-12 the third.
  const Float4 alongX1 = x[0] + f1 * header.dx, alongY1 = y[0] + f1 * header.dy;
  const Float4 alongX2 = x[0] + f2 * header.dx, alongY2 = y[0] + f2 * header.dy;
  const Float4 alongZ3 = z[0] + f3 * header.dz;
  const Float4 px0 = {alongX1[0], x[1], alongX1[2], x[0]};
  const Float4 px1 = {alongX2[0], x[1], alongX2[2], x[0]};
  const Float4 px2 = {x[0], x[1], x[0], x[1]};
  const Float4 py0 = {y[0], alongY1[1], y[1], alongY1[3]};
  const Float4 py1 = {y[0], alongY2[1], y[1], alongY2[3]};
  const Float4 py2 = {y[0], y[0], y[1], y[1]};
  const Float4 pz0 = {z[0], z[0], z[0], z[0]};
  const Float4 pz1 = {z[1], z[1], z[1], z[1]};
  std::memcpy(p.x, &px0, 16);
  std::memcpy(p.x + 4, &px1, 16);
  std::memcpy(p.x + 8, &px2, 16);
  std::memcpy(p.y, &py0, 16);
  std::memcpy(p.y + 4, &py1, 16);
  std::memcpy(p.y + 8, &py2, 16);
  std::memcpy(p.z, &pz0, 16);
  std::memcpy(p.z + 4, &pz1, 16);
  std::memcpy(p.z + 8, &alongZ3, 16);
}

// The walk proper over slices iFirst..iLast ascending, rows j, cubes k. The output says when a
// slice begins (BeforeSlice, false to stop), takes the triangles (Add, false to stop) and hears
// when a slice is complete (AfterSlice).
template <typename Output>
void WalkCubes(const MapHeader& header, const GridValues& grid, float level, int nx, int ny, int nz,
               const CellTables& tables, int iFirst, int iLast, Output& writer) {
  const std::array<CaseRecipe, 256> recipes = BuildRecipes(tables);
  const AxisPositions xs(nx, header.x0, header.dx);
  const AxisPositions ys(std::max(ny, 0), header.y0, header.dy);
  const AxisPositions zs(std::max(nz, 0), header.z0, header.dz);

  const std::size_t rowLength = grid.strideY();
  const std::size_t sliceLength = grid.strideX();
  SliceClass classes[2];
  for (SliceClass& c : classes) {
    c.above.assign(sliceLength, 0);
    c.rowAbove.assign(static_cast<std::size_t>(grid.ny) + 1, 0);
  }
  std::vector<std::uint8_t> columnCodes(rowLength + 8, 0);
  std::vector<std::uint8_t> cases(rowLength + 8, 0);
  const bool hasCubes = ny >= 2 && nz >= 2;
  const float* data = grid.data.data();
  if (hasCubes) {
    Classify(data + static_cast<std::size_t>(iFirst) * sliceLength, ny, nz, level,
             classes[iFirst & 1]);
  }

  bool budgetLeft = true;
  for (int i = iFirst; i <= iLast && budgetLeft; ++i) {
    if (!writer.BeforeSlice(i)) break;
    if (!hasCubes) {
      writer.AfterSlice(i);
      continue;
    }
    const SliceClass& low = classes[i & 1];  // slice i, classified on the previous turn
    SliceClass& high = classes[(i + 1) & 1];
    const float* sliceLow = data + static_cast<std::size_t>(i) * sliceLength;
    const float* sliceHigh = sliceLow + sliceLength;
    Classify(sliceHigh, ny, nz, level, high);
    const float x[2] = {xs.base[static_cast<std::size_t>(i)], xs.next[static_cast<std::size_t>(i)]};

    for (int j = 1; j <= ny - 1 && budgetLeft; ++j) {
      const auto uj = static_cast<std::size_t>(j);
      const int rowSum =
          low.rowAbove[uj] + high.rowAbove[uj] + high.rowAbove[uj + 1] + low.rowAbove[uj + 1];
      if (rowSum == 0 || rowSum == 4 * nz) continue;

      const std::size_t row0 = uj * rowLength;
      const std::size_t row1 = row0 + rowLength;
      {
        const std::uint8_t* a0 = low.above.data() + row0;
        const std::uint8_t* a1 = high.above.data() + row0;
        const std::uint8_t* a2 = high.above.data() + row1;
        const std::uint8_t* a3 = low.above.data() + row1;
        std::uint8_t* codes = columnCodes.data();
        for (std::size_t k = 1; k <= static_cast<std::size_t>(nz); ++k) {
          codes[k] = static_cast<std::uint8_t>(a0[k] | (a1[k] << 1) | (a2[k] << 2) | (a3[k] << 3));
        }
        std::uint8_t* out = cases.data();
        for (std::size_t k = 1; k < static_cast<std::size_t>(nz); ++k) {
          out[k] = static_cast<std::uint8_t>(codes[k] | (codes[k + 1] << 4));
        }
        // Pad so the eight-at-a-time scan below never reads a stale case past the row's end.
        std::memset(out + nz, 0, 8);
      }

      const float* v0 = sliceLow + row0;
      const float* v1 = sliceHigh + row0;
      const float* v2 = sliceHigh + row1;
      const float* v3 = sliceLow + row1;
      const float y[2] = {ys.base[uj], ys.next[uj]};
      const std::uint8_t* caseRow = cases.data();
      for (std::size_t k = 1; k < static_cast<std::size_t>(nz);) {
        std::uint64_t word;
        std::memcpy(&word, caseRow + k, sizeof word);
        if (word == 0 || word == ~std::uint64_t{0}) {
          k += 8;
          continue;
        }
        const std::size_t end = std::min(k + 8, static_cast<std::size_t>(nz));
        for (; k < end; ++k) {
          const unsigned caseNumber = caseRow[k];
          if (caseNumber == 0 || caseNumber == 255) continue;
          const float corner[8] = {v0[k],     v1[k],     v2[k],     v3[k],
                                   v0[k + 1], v1[k + 1], v2[k + 1], v3[k + 1]};
          const float z[2] = {zs.base[k], zs.next[k]};
          const CaseRecipe& recipe = recipes[caseNumber];
          CubePoints points;
          AllEdgePoints(corner, level, x, y, z, header, points);
          for (unsigned t = 0; t < recipe.triangleCount; ++t) {
            const std::uint8_t* c = recipe.corners + std::size_t{3} * t;
            const Triangle triangle{{points.x[c[0]], points.y[c[0]], points.z[c[0]]},
                                    {points.x[c[1]], points.y[c[1]], points.z[c[1]]},
                                    {points.x[c[2]], points.y[c[2]], points.z[c[2]]}};
            if (!writer.Add(triangle)) {
              budgetLeft = false;
              break;
            }
          }
          if (!budgetLeft) break;
        }
        if (!budgetLeft) break;
      }
    }
    if (budgetLeft) writer.AfterSlice(i);
  }
}

// The whole layer in one walk, reporting each slice to the progress window as it begins.
class SerialOutput {
 public:
  SerialOutput(LayerWriter& writer, ExtractionProgress& progress, int nx)
      : writer_(writer), progress_(progress), nx_(nx) {}
  bool BeforeSlice(int i) {
    progress_.SetPercent(SlicePercent(i, nx_));
    return true;
  }
  bool Add(const Triangle& triangle) { return writer_.Add(triangle); }
  void AfterSlice(int) {}

 private:
  LayerWriter& writer_;
  ExtractionProgress& progress_;
  int nx_;
};

}  // namespace

float SlicePercent(int slice, int nx) {
  return static_cast<float>(slice) / static_cast<float>(nx - 1) * 100.0f;
}

WalkExtent ExtentOf(const MapHeader& header, const GridValues& grid) {
  return {std::min(header.gridX(), grid.nx), std::min(header.gridY(), grid.ny),
          std::min(header.gridZ(), grid.nz)};
}

void WalkSlab(const MapHeader& header, const GridValues& grid, float level,
              const CellTables& tables, int iFirst, int iLast, SlabOutput& output) {
  const WalkExtent e = ExtentOf(header, grid);
  if (e.nx < 2 || iFirst > iLast) return;
  WalkCubes(header, grid, level, e.nx, e.ny, e.nz, tables, iFirst, iLast, output);
}

std::string TriangleBudgetCutLine(int layerNumber) {
  return "Layer " + std::to_string(layerNumber) +
         " was cut there: it shows only its first 400 000 triangles.";
}

std::string LayerCutMessage(int layerNumber) {
  return std::string(kTriangleBudgetMessage) + "\n" + TriangleBudgetCutLine(layerNumber);
}

bool ExtractLayer(const MapHeader& header, const GridValues& grid, float level, int layerNumber,
                  const CellTables& tables, TriangleStore& store, ExtractionProgress& progress) {
  if (!tables.CellTableLoaded) {
    throw RvxError("the marching-cube case table is not loaded; no surface extracted");
  }
  LayerWriter writer(store.layers.at(static_cast<std::size_t>(layerNumber - 1)));
  const auto [nx, ny, nz] = ExtentOf(header, grid);
  progress.BeginLayer(layerNumber);
  if (nx >= 2) {
    SerialOutput output(writer, progress, nx);
    WalkCubes(header, grid, level, nx, ny, nz, tables, 1, nx - 1, output);
  }
  // The walk stopped at the first refused triangle, so the cut is told before the layer ends.
  if (writer.Full()) progress.LayerCut(layerNumber);
  progress.EndLayer();
  return writer.Full();
}

}  // namespace rvx
