// The loaded map and how it is shown: plain data owned by the main window, passed by reference.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rvx {

// A position in the display (Cartesian) frame, in the cell matrix's length unit.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  bool operator==(const Vec3&) const = default;
};

// A point in the cell's fractional coordinates, as the map files give atoms. Only the cell turns
// one into a display position (FractionalToDisplay in CellGeometry.h), so the two cannot mix.
struct FractionalPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  bool operator==(const FractionalPoint&) const = default;
};

// Grid geometry and value range. Counts are whole numbers stored as float, as in the file model;
// use the int accessors for loops.
struct MapHeader {
  float nx = 0, ny = 0, nz = 0;  // grid points per axis
  float x0 = 0, y0 = 0, z0 = 0;  // display position of grid point (1,1,1)
  float dx = 0, dy = 0, dz = 0;  // grid step per axis
  float minValue = 0, maxValue = 0;

  int gridX() const { return static_cast<int>(nx); }
  int gridY() const { return static_cast<int>(ny); }
  int gridZ() const { return static_cast<int>(nz); }
};

// The contour plane of 1-based z plane contourLayer: the grid's rectangle from (x0, y0) to
// (x1, y1) at height z, in display coordinates.
struct ContourPlaneRect {
  float x0, y0, x1, y1, z;
};
inline ContourPlaneRect ContourPlaneOf(const MapHeader& header, std::int16_t contourLayer) {
  return {header.x0, header.y0, (header.nx - 1.0f) * header.dx + header.x0,
          (header.ny - 1.0f) * header.dy + header.y0,
          static_cast<float>(contourLayer - 1) * header.dz + header.z0};
}

// Asks the system to back a large buffer that is about to be written with huge pages, so that
// filling a grid of hundreds of megabytes does not take tens of thousands of page faults.
void AdviseHugePages(void* data, std::size_t bytes);

// An allocator whose value-less construction leaves floats as they are, so that a grid the
// reader is about to fill completely is not zeroed first (a 16 MB memset per load otherwise).
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Density values, indexed 1..n per axis (1-based grid points); the planes with index 0 exist and
// stay 0.0. Storage is z fastest, then y, then x, so that one x slice is contiguous and the
// innermost loop of the cube walk (z) runs along memory.
struct GridValues {
  int nx = 0, ny = 0, nz = 0;
  std::vector<float, DefaultInitAllocator<float>> data;

  // All values 0.0.
  void allocate(int countX, int countY, int countZ) {
    nx = countX;
    ny = countY;
    nz = countZ;
    data.assign(pointCount(), 0.0f);
  }
  // Only the index-0 planes are set to 0.0: for a reader that writes every point 1..n itself.
  void allocateForFill(int countX, int countY, int countZ) {
    nx = countX;
    ny = countY;
    nz = countZ;
    data = {};
    data.resize(pointCount());
    AdviseHugePages(data.data(), data.size() * sizeof(float));
    const std::size_t sx = strideX();
    const std::size_t sy = strideY();
    std::fill_n(data.begin(), sx, 0.0f);  // x = 0
    for (std::size_t i = 1; i <= static_cast<std::size_t>(nx); ++i) {
      float* slice = data.data() + i * sx;
      std::fill_n(slice, sy, 0.0f);  // y = 0
      for (std::size_t j = 1; j <= static_cast<std::size_t>(ny); ++j) slice[j * sy] = 0.0f;
    }
  }
  std::size_t pointCount() const {
    return static_cast<std::size_t>(nx + 1) * static_cast<std::size_t>(ny + 1) *
           static_cast<std::size_t>(nz + 1);
  }
  std::size_t index(int i, int j, int k) const {
    return (static_cast<std::size_t>(i) * static_cast<std::size_t>(ny + 1) +
            static_cast<std::size_t>(j)) *
               static_cast<std::size_t>(nz + 1) +
           static_cast<std::size_t>(k);
  }
  float at(int i, int j, int k) const { return data[index(i, j, k)]; }
  float& at(int i, int j, int k) { return data[index(i, j, k)]; }
  // Distance in floats between neighbouring points along x and along y.
  std::size_t strideX() const {
    return static_cast<std::size_t>(ny + 1) * static_cast<std::size_t>(nz + 1);
  }
  std::size_t strideY() const { return static_cast<std::size_t>(nz + 1); }
};

// The crystal cell as the file gives it. CellMatrix[r][c] is row r+1, column c+1.
struct UnitCell {
  std::array<std::array<float, 3>, 3> CellMatrix{};
  std::array<float, 3> CellOrigin{};     // fractional point shown at the display origin
  std::array<float, 6> CellConstants{};  // as read; informational only
  std::array<Vec3, 8> CellCorners{};     // display frame; corner k+1 is CellCorners[k]
};

inline constexpr int kMaxAtoms = 32767;
inline constexpr int kMaxBonds = 100000;
inline constexpr std::size_t kAtomLabelLength = 4;
// The numbers an atom keeps from its record besides the position.
inline constexpr std::size_t kAtomNumbers = 9;

// One atom as it is shown and bonded.
struct Atom {
  std::string label;  // exactly kAtomLabelLength characters, e.g. "C   "
  Vec3 position;      // display frame
  // 1-based row of the atom parameter table (atompar2.txt), set when the atoms are prepared
  // for the bonds; 0 before.
  int elementRow = 0;
  // The record's other numbers, kept as read: numbers 1, 2 and 7 to 13 of a .mt1 or .fou atom
  // record (numbers 4 to 6 are the position; number 3 is not kept); 0 for .grd atoms.
  std::array<float, kAtomNumbers> numbers{};

  bool operator==(const Atom&) const = default;
};

// Atoms are stored 0-based: atom a (1-based in messages) is Atoms[a-1]. Bond ends are 0-based
// atom indices, the first smaller than the second.
struct AtomList {
  std::vector<Atom> Atoms;
  std::vector<std::array<std::int32_t, 2>> BondList;

  std::int32_t AtomCount() const { return static_cast<std::int32_t>(Atoms.size()); }
  std::int32_t BondCount() const { return static_cast<std::int32_t>(BondList.size()); }
  const Vec3& position(std::size_t a) const { return Atoms[a].position; }
};

enum class MapFormat { Mt1, Fou, Grd, Ccp4 };

// The density's mean and its rms deviation from the mean (sigma) over the map points, set by the
// map readers (see MapStatistics.h).
struct MapStatistics {
  double mean = 0.0;
  double rms = 0.0;
};

// Everything a reader produces. A reader builds a whole new map or throws; the caller swaps it in.
struct ZezMap {
  MapFormat format = MapFormat::Fou;
  MapHeader header;
  GridValues grid;
  UnitCell cell;
  AtomList atoms;
  MapStatistics stats;
  // How the grid was derived from the file when it is not the file's own grid (empty otherwise),
  // e.g. "resampled from a non-orthogonal cell onto a Cartesian grid".
  std::string gridNote;
};

// One isosurface layer; layers are numbered 1..3 and stored at index number-1.
struct IsoLayer {
  float LayerLevel = 0.0f;
  bool LayerVisible = false;
  std::array<float, 3> LayerColour{};
  std::array<float, 3> ContourColour{};
};
using IsoLayers = std::array<IsoLayer, 3>;

// How a surface's triangles are drawn. None is the state before a map's defaults are set.
enum class SurfaceGrid : std::int16_t {
  None = 0,
  Web = 1,        // per triangle the spokes from its centre
  Triangles = 2,  // per triangle its closed outline
};

// What a right-click picks. None, before the viewer's defaults are set, picks nothing.
enum class PickMode {
  None,
  Surface3D,  // inside the one visible surface
  Plane2D,    // on the contour plane
};

// What the scene shows.
struct DisplaySettings {
  std::int16_t ContourLayer = 0;  // 1-based z plane of the contour map, kept within 1..nz
  bool ShowContourMap = false;
  bool ShowAtoms = false;
  bool ShowCell = false;
  bool ShowMarker = false;
  SurfaceGrid GridStyle = SurfaceGrid::None;
  PickMode PickingMode = PickMode::None;
  // Off by default: a level's change takes effect at Apply. On: the layer is extracted and drawn
  // again at each move of its scroll bar and each edit of its box.
  bool LiveLevels = false;
};

}  // namespace rvx
