// Builds the 256 marching-cube case records from the cube's faces and writes them as text.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace rvx {

// One case: the cut edges (ascending) and the triangles as edge-number triples (1..12).
struct CaseRecord {
  std::vector<int> edges;
  std::vector<std::array<int, 3>> triangles;
};

using CaseTable = std::array<CaseRecord, 256>;

// Traces each case's polygons around the cube's faces. On a face whose diagonal corners alone
// lie above the level, the above corners are kept apart, as the contour map does with its
// saddles, so neighbouring cubes agree on every face. Each polygon is fanned from its first
// vertex (in loop order from the lowest edge) whose diagonals all pass through the cube's inside,
// never along a face; every triangle turns counter-clockwise seen from the side above the level,
// i.e. the normal (b - a) x (c - a) points towards the above corners.
CaseTable BuildCaseTable();

// The text of cell_table.dat: one record of 54 values per line, comma separated, followed by a
// description that the reader never reaches.
std::string FormatCellTable(const CaseTable& table);

}  // namespace rvx
