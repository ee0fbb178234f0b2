// Writes a map description as .mt1, .fou or .grd bytes, in the layouts the map readers read.
// Used to make test fixtures and benchmark maps; it checks nothing, so it can write bad files.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace rvx::mapwriter {

struct AtomRecord {
  // .fou: the whole label line; .mt1: four bytes (cut or padded with blanks); .grd: the start
  // of the atom line, padded with blanks to 9 characters.
  std::string label;
  // The record's numbers in file order; numbers 4 to 6 are the fractional coordinates, and
  // .grd writes only those three.
  std::array<float, 13> numbers{};
};

struct MapDescription {
  std::string title = "mapwriter";
  int nx = 0, ny = 0, nz = 0;
  // Value of grid point (i, j, k), 1-based, at (i-1) + nx * ((j-1) + ny * (k-1)).
  std::vector<float> values;
  // Written in the header in place of nx, ny, nz, for files whose header lies.
  std::optional<std::array<long long, 3>> declaredCounts;

  std::array<float, 9> cellMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row by row
  std::array<float, 3> origin{};
  std::array<float, 6> constants{1, 1, 1, 90, 90, 90};
  // Per axis x, y, z: start, step, end, number of points.
  std::array<std::array<float, 4>, 3> axes{{{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}}};

  std::vector<AtomRecord> atoms;
  std::optional<long long> declaredAtomCount;  // written in place of atoms.size()
  int wordsPerAtom = 14;                       // .mt1 and .fou

  // .grd only: the grid box's centre in atom coordinates and its edge lengths.
  std::array<float, 3> boxCentre{};
  std::array<float, 3> boxEdges{1, 1, 1};

  float& at(int i, int j, int k);
  float at(int i, int j, int k) const;
  // Sizes `values` for nx * ny * nz points, all v.
  void fill(float v);
};

struct TextStyle {
  std::string lineEnd = "\n";
  std::string separator = " ";  // between numbers on a line
  int valuesPerLine = 6;
  int digits = 6;            // .fou: digits after the point of the E form; .grd: of the fixed form
  bool finalLineEnd = true;  // whether the last line of the file ends with lineEnd
};

TextStyle FouStyle();  // " 7.772700E+00" six to a line
TextStyle GrdStyle();  // "-0.22619" eight to a line, no line end after the last value

std::string WriteMt1(const MapDescription& map);
std::string WriteFou(const MapDescription& map, const TextStyle& style = FouStyle());
std::string WriteGrd(const MapDescription& map, const TextStyle& style = GrdStyle());

// Writes the bytes to a file; throws std::runtime_error when that fails.
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace rvx::mapwriter
