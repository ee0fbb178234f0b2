// Builds the POV-Ray scene text section by section and writes it in one step.
#include "PovrayOutput.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CellGeometry.h"
#include "MapFileBytes.h"
#include "NumberText.h"
#include "RvxError.h"
#include "SafeFileWrite.h"

namespace rvx {
namespace {

// Every line of the scene ends in CR LF, including those from the copied head.
constexpr std::string_view kEol = "\r\n";

void AppendLine(std::string_view text, std::string& out) {
  out.append(text);
  out.append(kEol);
}

void CheckFinite(float value) {
  if (!std::isfinite(value)) {
    // POV-Ray cannot read "nan" or "inf" back; a scene with them would not render at all.
    throw RvxError("cannot export the scene: a coordinate is not a finite number (" +
                   std::to_string(value) + ")");
  }
}

// A throw leaves out partly written; PovSceneText builds into its own local text, so such a text
// never reaches the file.
void AppendNumber(float value, std::string& out) {
  CheckFinite(value);
  out.append(FileNumber(value));
}

// Remembers the file text of recent numbers. Marching-cube vertices lie on grid edges, so two
// of their three coordinates take few distinct values, and every vertex is shared by several
// triangles: most numbers of a large surface are found here instead of being formatted again.
class NumberTexts {
 public:
  // 1 << 14 gives 16384 slots, all unused at first.
  NumberTexts() : slots_(std::size_t{1} << kSlotBits) {}

  // The cache is keyed by the float's bit pattern, so -0.0 and 0.0 are separate entries. The
  // product is taken modulo 2^32 and its top kSlotBits bits give a slot index from 0 to 16383;
  // each slot holds one number, and a different number landing there replaces it.
  void Append(float value, std::string& out) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Slot& slot = slots_[(bits * 2654435761u) >> (32 - kSlotBits)];
    if (!slot.used || slot.bits != bits) {
      // Only a miss is checked: a pattern in a slot has already passed, and a non-finite value
      // throws before it is stored.
      CheckFinite(value);
      slot.text = FileNumber(value);  // at most 14 characters: no heap block
      slot.bits = bits;
      slot.used = true;
    }
    out.append(slot.text);
  }

 private:
  static constexpr int kSlotBits = 14;
  struct Slot {
    std::uint32_t bits = 0;
    bool used = false;
    std::string text;
  };
  std::vector<Slot> slots_;
};

// "<x,y,z>" with every number in the file form, replacing what text held (its capacity stays,
// so reusing one string per corner allocates nothing per triangle). Without a cache each number
// is formatted afresh.
void PointText(const Vec3& p, NumberTexts* numbers, std::string& text) {
  // clear keeps the capacity, so reused strings do not reallocate.
  text.clear();
  text.push_back('<');
  for (float value : {p.x, p.y, p.z}) {
    // A size above 1 means a number already follows the '<', so commas go before the second and
    // third numbers only.
    if (text.size() > 1) text.push_back(',');
    if (numbers != nullptr) {
      numbers->Append(value, text);
    } else {
      AppendNumber(value, text);
    }
  }
  text.push_back('>');
}

// Compares the single-precision length with kPovShortestCylinder; a length exactly at the limit is
// kept, while points 0.00005 apart are dropped.
bool LongEnough(const Vec3& a, const Vec3& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz) >= kPovShortestCylinder;
}

// Takes the points' texts already formatted, so a corner formatted once serves both cylinders that
// touch it.
void AppendCylinder(const Vec3& a, const Vec3& b, std::string_view pointA, std::string_view pointB,
                    std::string_view radiusName, std::string& out) {
  if (!LongEnough(a, b)) return;
  out.append("cylinder{");
  out.append(pointA);
  out.push_back(',');
  out.append(pointB);
  out.push_back(',');
  out.append(radiusName);
  out.push_back('}');
  out.append(kEol);
}

// Texts of a triangle's corners and centre. A point that is not finite throws even when its
// cylinder would be too short to write.
struct TriangleTexts {
  // One cache for a whole WriteVisibleLayers call, across all three layers.
  NumberTexts numbers;
  // centre is filled only by the web writer.
  std::string a, b, c, centre;
  void Set(const Triangle& t) {
    PointText(t.a, &numbers, a);
    PointText(t.b, &numbers, b);
    PointText(t.c, &numbers, c);
  }
};

// Layers 1 to 3 live at indices 0 to 2. A hidden layer writes nothing, not even an empty union;
// each visible one gets a union of its triangles followed by its pigment.
template <typename WriteTriangle>
void WriteVisibleLayers(const IsoLayers& layers, const TriangleStore& triangles,
                        WriteTriangle writeTriangle, std::string& out) {
  TriangleTexts texts;
  for (int layer = 1; layer <= 3; ++layer) {
    if (!layers[static_cast<std::size_t>(layer - 1)].LayerVisible) continue;
    AppendLine("union {", out);
    for (const Triangle& t : triangles.layers[static_cast<std::size_t>(layer - 1)]) {
      texts.Set(t);
      writeTriangle(t, texts, out);
    }
    WritePovLevelPigment(layer, out);
    AppendLine("}", out);
  }
}

}  // namespace

// start lets a failed copy be undone: on a missing marker out is cut back to its length before the
// head. The marker is compared after a trailing CR is removed, so "//END OF FILE\r\n" matches but
// a line with trailing blanks does not; lines after the marker are never read.
void CopyPovHead(std::string_view headText, const std::string& displayName, std::string& out) {
  const std::size_t start = out.size();
  std::size_t pos = 0;
  while (pos < headText.size()) {
    std::size_t end = headText.find('\n', pos);
    const bool lastLine = end == std::string_view::npos;
    if (lastLine) end = headText.size();
    std::string_view line = headText.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == kPovHeadEndMarker) return;
    AppendLine(line, out);
    // On a last line without a line feed end equals the size, so pos passes it and the loop ends.
    pos = end + 1;
  }
  out.resize(start);
  throw RvxError(displayName + ": the head file has no line \"" + kPovHeadEndMarker +
                 "\"; it may be cut off");
}

namespace {

// One cylinder line; numbers may be a cache that the caller keeps for a whole section.
void WriteCylinderWith(NumberTexts* numbers, const Vec3& a, const Vec3& b,
                       std::string_view radiusName, std::string& out) {
  // Fresh strings per call, unlike the reused strings of TriangleTexts.
  std::string pointA;
  std::string pointB;
  PointText(a, numbers, pointA);
  PointText(b, numbers, pointB);
  AppendCylinder(a, b, pointA, pointB, radiusName, out);
}

}  // namespace

void WritePovCylinder(const Vec3& a, const Vec3& b, std::string_view radiusName, std::string& out) {
  WriteCylinderWith(nullptr, a, b, radiusName, out);
}

void WritePovLevelPigment(int layerNumber, std::string& out) {
  switch (layerNumber) {
    case 1:
      AppendLine("pigment { color Level1Color }", out);
      break;
    case 2:
      AppendLine("pigment { color Level2Color }", out);
      break;
    case 3:
      AppendLine("pigment { color Level3Color }", out);
      break;
    default:
      break;
  }
}

// Each atom's label is appended as it stands to form the identifiers AtomRadiusFor<label> and
// ColorFor<label>. The spheres stand outside the bond union and keep their own pigments, while
// every bond shares the one grey pigment.
void WritePovAtoms(const AtomList& atoms, std::string& out) {
  const std::size_t atomCount = atoms.Atoms.size();
  std::string point;
  for (std::size_t a = 0; a < atomCount; ++a) {
    const std::string& name = atoms.Atoms[a].label;
    out.append("sphere {");
    PointText(atoms.position(a), nullptr, point);
    out.append(point);
    out.append(",AtomRadiusFor");
    out.append(name);
    out.append(" pigment { color ColorFor");
    out.append(name);
    out.append("}}");
    out.append(kEol);
  }
  AppendLine("union {", out);
  for (std::size_t b = 0; b < atoms.BondList.size(); ++b) {
    const auto& bond = atoms.BondList[b];
    // Both ends are checked before any cylinder of the bond is written; messages count from 1, so
    // an end of -1 in the first bond reads "bond 1 names atom 0".
    for (std::int32_t end : bond) {
      if (end < 0 || static_cast<std::size_t>(end) >= atomCount) {
        throw RvxError("cannot export the bonds: bond " + std::to_string(b + 1) + " names atom " +
                       std::to_string(static_cast<long long>(end) + 1) + " of " +
                       std::to_string(atomCount));
      }
    }
    WritePovCylinder(atoms.position(static_cast<std::size_t>(bond[0])),
                     atoms.position(static_cast<std::size_t>(bond[1])), "bondcylRadius", out);
  }
  AppendLine("pigment { color Gray }", out);
  AppendLine("}", out);
}

// Each triangle becomes three spokes from its centre to its corners; the centre text comes from
// the same cache as the corner texts.
void WritePovWebLayers(const IsoLayers& layers, const TriangleStore& triangles, std::string& out) {
  WriteVisibleLayers(
      layers, triangles,
      [](const Triangle& t, TriangleTexts& p, std::string& text) {
        const Vec3 centre = TriangleCentre(t.a, t.b, t.c);
        PointText(centre, &p.numbers, p.centre);
        AppendCylinder(t.a, centre, p.a, p.centre, "cylRadius", text);
        AppendCylinder(centre, t.b, p.centre, p.b, "cylRadius", text);
        AppendCylinder(centre, t.c, p.centre, p.c, "cylRadius", text);
      },
      out);
}

// An edge shared by two triangles is written once for each of them.
void WritePovTriangleLayers(const IsoLayers& layers, const TriangleStore& triangles,
                            std::string& out) {
  WriteVisibleLayers(
      layers, triangles,
      [](const Triangle& t, const TriangleTexts& p, std::string& text) {
        AppendCylinder(t.a, t.b, p.a, p.b, "cylRadius", text);
        AppendCylinder(t.b, t.c, p.b, p.c, "cylRadius", text);
        AppendCylinder(t.c, t.a, p.c, p.a, "cylRadius", text);
      },
      out);
}

// All three contour levels are written whatever the layers' visibility. The frame joins corner k
// to corner (k + 1) % 4, so the fourth cylinder closes the rectangle at height r.z.
void WritePovContours(const MapHeader& header, const SegmentStore& segments,
                      std::int16_t contourLayer, std::string& out) {
  NumberTexts numbers;
  for (int level = 1; level <= 3; ++level) {
    AppendLine("union {", out);
    for (const Segment& s : segments.levels[static_cast<std::size_t>(level - 1)]) {
      WriteCylinderWith(&numbers, s.a, s.b, "cylRadius", out);
    }
    WritePovLevelPigment(level, out);
    AppendLine("}", out);
  }
  const ContourPlaneRect r = ContourPlaneOf(header, contourLayer);
  const Vec3 corners[4] = {
      {r.x0, r.y0, r.z}, {r.x1, r.y0, r.z}, {r.x1, r.y1, r.z}, {r.x0, r.y1, r.z}};
  AppendLine("union {", out);
  for (int k = 0; k < 4; ++k) WritePovCylinder(corners[k], corners[(k + 1) % 4], "cylRadius", out);
  AppendLine("pigment { color Gray40 }", out);
  AppendLine("}", out);
}

void WritePovCell(const UnitCell& cell, std::string& out) {
  // Corner numbers 1..8: the two faces in cyclic order, then the four edges joining them.
  static constexpr int kEdges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                        {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
  AppendLine("union {", out);
  for (const auto& edge : kEdges) {
    // The table's corner numbers start at 1, hence the minus one.
    WritePovCylinder(cell.CellCorners[static_cast<std::size_t>(edge[0] - 1)],
                     cell.CellCorners[static_cast<std::size_t>(edge[1] - 1)], "cylRadius", out);
  }
  AppendLine("pigment { color Gray80 }", out);
  AppendLine("}", out);
}

// With OpenGL's column-major order m[row * 4 + col] is entry col of column row. The fourth entry
// of each column is skipped, since POV-Ray's matrix takes 12 numbers. " , " follows every number
// except the last, m[14].
void WritePovMatrix(const Matrix16& m, std::string& out) {
  AppendLine("matrix <", out);
  // Column c of OpenGL's matrix is POV-Ray's row c: POV-Ray multiplies row vectors from the left.
  for (std::size_t row = 0; row < 4; ++row) {
    for (std::size_t col = 0; col < 3; ++col) {
      AppendNumber(m[row * 4 + col], out);
      if (row < 3 || col < 2) out.append(" , ");
    }
    out.append(kEol);
  }
  AppendLine(">", out);
}

std::string PovSceneText(const PovSceneSource& source, std::string_view headText,
                         const std::string& headDisplayName) {
  const SurfaceGrid style = source.display.GridStyle;
  // The style is checked before anything is built, so an unsupported style costs no work.
  if (style != SurfaceGrid::Web && style != SurfaceGrid::Triangles) {
    throw RvxError("cannot export the scene: grid style " +
                   std::to_string(static_cast<int>(style)) +
                   " is neither 1 (web) nor 2 (triangle)");
  }
  std::string out;
  std::size_t triangleCount = 0;
  for (const auto& layer : source.triangles.layers) triangleCount += layer.size();
  // About 80 bytes per cylinder and three cylinders per triangle; saves regrowing a large text.
  out.reserve(4096 + headText.size() + triangleCount * 3 * 80);

  AppendLine("// Original ZEZ map filename:", out);
  out.append("// ");
  AppendLine(source.mapFileName, out);
  CopyPovHead(headText, headDisplayName, out);
  // The inner union holds every part and the matrix; the outer union applies the third-axis mirror
  // after that matrix.
  AppendLine("union {", out);
  AppendLine("union {", out);
  if (source.display.ShowAtoms) WritePovAtoms(source.map.atoms, out);
  if (style == SurfaceGrid::Web) {
    WritePovWebLayers(source.layers, source.triangles, out);
  } else {
    WritePovTriangleLayers(source.layers, source.triangles, out);
  }
  if (source.display.ShowContourMap) {
    WritePovContours(source.map.header, source.segments, source.display.ContourLayer, out);
  }
  if (source.display.ShowCell) WritePovCell(source.map.cell, out);
  WritePovMatrix(source.modelView, out);
  AppendLine("}", out);
  AppendLine("scale <1,1,-1>", out);
  AppendLine("}", out);
  return out;
}

// The whole text is built before WriteFileAtomically is called, so a throw while reading the head
// or building the text leaves the file at path as it was.
void WritePovScene(const std::string& path, const std::string& programFolder,
                   const PovSceneSource& source) {
  const std::string headPath = programFolder + "/" + kPovHeadFileName;
  const FileBytes head = ReadWholeFile(headPath);
  WriteFileAtomically(path, PovSceneText(source, head.view(), headPath));
}

}  // namespace rvx
